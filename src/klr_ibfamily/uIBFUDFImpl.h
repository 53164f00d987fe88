// Bodies of TUDFArgumentT and TUDFT (uIBFUDF.h); included only by the module unit that
// instantiates them.
#pragma once

#include "uIBFFieldDef.h"
#include "uIBFUDF.h"
#include "uIBFUtil.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_Exceptions.h"

// ---------------------------------------------------------------------------------------------
// Arguments

template <class Fam>
TUDFArgumentT<Fam>::TUDFArgumentT(IKLR_BaseInterface* owner, int mechanismCode) : m_owner(owner) {
    // Code 4 has no case here, although IBFUDFMechanismCode returns it for
    // amByScalarArrayDescriptor, so that mechanism enters an argument only through SetMechanism or
    // a copy.
    switch (mechanismCode) {
    case 0: m_mechanism = amByValue; break;
    case 1: m_mechanism = amByReference; break;
    case 2: m_mechanism = amByDescriptor; break;
    case 3: m_mechanism = amByISCDescriptor; break;
    case -1: m_mechanism = amByReferenceFreeIt; break;
    case 5:
        // Without UDFNullMechanism in the record the assignment and its break are discarded, and
        // code 5 runs on into the default and raises.
        if constexpr (Fam::UDFNullMechanism) {
            m_mechanism = amByReferenceWithNULL;
            break;
        }
        [[fallthrough]];
    default: throw Exception(QStringLiteral("Unknown UDF argument mechanism: %1").arg(mechanismCode));
    }
}

template <class Fam>
TUDFArgumentT<Fam>::TUDFArgumentT(const TUDFArgumentT& source) : TStatedObject() {
    Loading();
    // Takes the resolved length, not the stored field: copying a dtInt32 argument without
    // precision whose m_length is 4 stores 9 in the copy. A source precision that is no integer
    // therefore makes the copying raise.
    m_length = source.GetArgumentLength();
    m_datatype = source.m_datatype;
    m_scale = source.m_scale;
    m_mechanism = source.m_mechanism;
    Position = source.Position;
    m_precision = source.m_precision;
    m_characterSetID = source.m_characterSetID;
}

template <class Fam>
void TUDFArgumentT<Fam>::Changed() {
    TStatedObject::Changed();
    // A copy has no owner until AddArgument sets one, hence the test. An argument from NewArgument
    // has its owner from the start, so its setters mark the function changed even before it is
    // adopted.
    if (m_owner) m_owner->Changed();
}

template <class Fam>
IKLR_Schema* TUDFArgumentT<Fam>::OwnerSchema() const { return m_owner ? m_owner->GetCurrentSchema() : nullptr; }

template <class Fam>
void TUDFArgumentT<Fam>::SetMechanism(TZNRUDFArgumentMechanism value) {
    // the BLOB rule first: a BLOB argument left by another mechanism takes the ISC descriptor now
    const TZNRUDFArgumentMechanism mechanism = m_datatype == dtBLOB ? amByISCDescriptor : value;
    // Compared after the BLOB rule: asking for amByValue on a BLOB already passed by ISC
    // descriptor changes nothing and marks nothing.
    if (mechanism == m_mechanism) return;
    m_mechanism = mechanism;
    this->Changed();
}

template <class Fam>
void TUDFArgumentT<Fam>::SetArgumentType(TKLR_Datatype value) {
    // Folded before the comparison, so setting dtTimeStamp on a dtDateTime argument does not count
    // as a change.
    if (value == dtTimeStamp) value = dtDateTime;
    if (value == m_datatype) return;
    m_datatype = value;
    this->Changed();
}

template <class Fam>
int TUDFArgumentT<Fam>::GetArgumentLength() const {
    // Where the record restricts precision to types with a scale, a precision text left on another
    // type is skipped, even an unreadable one, and the length comes from the switch below. Blanks
    // around the number are accepted: " 12 " gives 12.
    if (!m_precision.isEmpty() && (!Fam::UDFPrecisionOnlyWithScale || SupportsScale(m_datatype))) {
        bool ok = false;
        const int p = m_precision.trimmed().toInt(&ok);
        if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(m_precision));
        return p;
    }
    // The fixed values hide the stored length: after SetArgumentLength(4) a dtInt32 argument
    // without precision still answers 9.
    switch (m_datatype) {
    case dtInt16: return 5;
    case dtInt32: return 9;
    case dtInt64: return 18;
    case dtDouble: return 15;
    default: return m_length;
    }
}

template <class Fam>
void TUDFArgumentT<Fam>::SetArgumentLength(int value) {
    if (value == m_length) return;
    m_length = value;
    this->Changed();
}

template <class Fam>
void TUDFArgumentT<Fam>::SetArgumentScale(int value) {
    if (value == m_scale) return;
    m_scale = value;
    this->Changed();
}

template <class Fam>
void TUDFArgumentT<Fam>::SetName(const QString& value) {
    if (value == m_name) return;
    m_name = value;
    this->Changed();
}

template <class Fam>
bool TUDFArgumentT<Fam>::GetLengthEditable() const { return SupportsLength(m_datatype) && m_datatype != dtBLOB; }

template <class Fam>
bool TUDFArgumentT<Fam>::GetScaleEditable() const { return SupportsScale(m_datatype); }

template <class Fam>
QString TUDFArgumentT<Fam>::GetDatatypeString() const { return KLR_DatatypeToString(m_datatype, OwnerSchema(), 0); }

template <class Fam>
QString TUDFArgumentT<Fam>::GetArgumentTypeString(bool withMechanism) const {
    QString s = KLR_DatatypeSQL(m_datatype, OwnerSchema());
    // These three types get both numbers even when the scale is 0: dtInt64 without precision and
    // with scale 2 ends in "(18, 2)". For the character types a stored length of 0 leaves the bare
    // type name, whatever the precision text says.
    if (m_datatype == dtDecimal || m_datatype == dtNumeric || m_datatype == dtInt64)
        s = QStringLiteral("%1(%2, %3)").arg(s).arg(GetArgumentLength()).arg(m_scale);
    else if (m_length > 0 && (m_datatype == dtChar || m_datatype == dtVarChar || m_datatype == dtCString))
        s = QStringLiteral("%1(%2)").arg(s).arg(GetArgumentLength());
    if (withMechanism) {
        // Passing by reference and by ISC descriptor add no words, so the two cannot be told apart
        // in the text.
        switch (m_mechanism) {
        case amByValue: s += QStringLiteral(" BY VALUE"); break;
        case amByReferenceFreeIt: s += QStringLiteral(" FREE_IT"); break;
        case amByDescriptor: s += QStringLiteral(" BY DESCRIPTOR"); break;
        case amByReference:
        case amByISCDescriptor: break;
        // The server's form: the type followed by NULL
        case amByReferenceWithNULL: s += QStringLiteral(" NULL"); break;
        default: throw Exception(QStringLiteral("Unknown argument mechanism"));
        }
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// External functions

template <class Base, class Fam, class Arg, class Iface>
TUDFT<Base, Fam, Arg, Iface>::~TUDFT() {
    // The arguments go while the function is still intact, because each holds a plain pointer back
    // to it.
    m_inputs.clear();
    m_returnArgument.reset();
}

template <class Base, class Fam, class Arg, class Iface>
void TUDFT<Base, Fam, Arg, Iface>::New() {
    // A return argument set earlier is kept. The new one is stored directly, not through
    // AddArgument, so storing it does not itself call Changed.
    if (!m_returnArgument) {
        m_returnArgument = std::make_unique<Arg>(this, 1);
        m_returnArgument->Position = 0;
    }
    Base::New();
}

template <class Base, class Fam, class Arg, class Iface>
void TUDFT<Base, Fam, Arg, Iface>::SetModuleName(const QString& value) {
    if (value == m_moduleName) return;
    m_moduleName = value;
    this->Changed();
}

template <class Base, class Fam, class Arg, class Iface>
void TUDFT<Base, Fam, Arg, Iface>::SetEntryPoint(const QString& value) {
    if (value == m_entryPoint) return;
    m_entryPoint = value;
    this->Changed();
}

template <class Base, class Fam, class Arg, class Iface>
void TUDFT<Base, Fam, Arg, Iface>::SetReturnArgumentPosition(int value) {
    // Arguments already held are not sorted again. The position only steers later AddArgument
    // calls, so set it before adding arguments.
    if (value == m_returnPosition) return;
    m_returnPosition = value;
    this->Changed();
}

template <class Base, class Fam, class Arg, class Iface>
void TUDFT<Base, Fam, Arg, Iface>::AddArgument(Arg* argument) {
    // Takes ownership of the raw pointer, which must come from new and have no other owner.
    // Position decides the place and must be set beforehand: with return position 0, arguments at
    // 0, 1 and 2 become the return argument and two inputs. Inputs stay in the order they were
    // added and are not sorted by Position; a second argument at the return position destroys the
    // first.
    if (!argument) return;
    argument->SetOwner(this);
    if (argument->Position == m_returnPosition) m_returnArgument.reset(argument);
    else m_inputs.emplace_back(argument);
    this->Changed();
}

template <class Base, class Fam, class Arg, class Iface>
auto TUDFT<Base, Fam, Arg, Iface>::GetInputArgumentList() -> std::vector<ArgIface*> {
    std::vector<ArgIface*> out;
    // The pointers remain owned by the function and dangle once the argument is removed or the
    // function takes over a changed copy.
    for (const auto& a : m_inputs) out.push_back(a.get());
    return out;
}

template <class Base, class Fam, class Arg, class Iface>
auto TUDFT<Base, Fam, Arg, Iface>::NewArgument(int mechanismCode) -> std::unique_ptr<ArgIface> {
    // The argument is not in the function yet. Its Position starts at 0, so adopting it unchanged
    // while the return position is 0 makes it the return argument.
    return std::make_unique<Arg>(this, mechanismCode);
}

template <class Base, class Fam, class Arg, class Iface>
void TUDFT<Base, Fam, Arg, Iface>::AdoptArgument(std::unique_ptr<ArgIface> argument) {
    if (!argument) return;
    // The cast comes before the release, so a refused argument is still owned by the parameter and
    // is freed when the exception leaves. The release must precede AddArgument, which puts the
    // same pointer under a new owner.
    auto* own = dynamic_cast<Arg*>(argument.get());
    if (!own) throw Exception(QString::fromLatin1(Fam::UDFArgumentRefusal));
    argument.release();
    AddArgument(own);
}

template <class Base, class Fam, class Arg, class Iface>
auto TUDFT<Base, Fam, Arg, Iface>::CopyArgument(ArgIface* source) -> std::unique_ptr<ArgIface> {
    // A null source also yields nullptr, since the cast passes null through.
    auto* from = dynamic_cast<Arg*>(source);
    if (!from) return nullptr;
    return std::make_unique<Arg>(*from);
}

template <class Base, class Fam, class Arg, class Iface>
void TUDFT<Base, Fam, Arg, Iface>::RemoveArgument(Arg* argument) {
    // Searches the inputs only; passing the return argument or an unknown pointer does nothing.
    // Erasing destroys the argument, so the caller's pointer is dead afterwards, and the loop must
    // end because the iterator is no longer valid.
    for (auto it = m_inputs.begin(); it != m_inputs.end(); ++it)
        if (it->get() == argument) {
            m_inputs.erase(it);
            this->Changed();
            return;
        }
}

template <class Base, class Fam, class Arg, class Iface>
QString TUDFT<Base, Fam, Arg, Iface>::GetFunctionDef(bool) {
    QStringList inputs;
    // Asking without mechanism also keeps this text from raising for amByScalarArrayDescriptor.
    for (const auto& a : m_inputs) inputs << a->GetArgumentTypeString(false);
    QString s = inputs.join(QStringLiteral(", ")) + QStringLiteral(" returns ");
    if (m_returnArgument) s += m_returnArgument->GetArgumentTypeString(false);
    return s;
}

template <class Base, class Fam, class Arg, class Iface>
TDDLList* TUDFT<Base, Fam, Arg, Iface>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Base::ExtractDDL(options);
    // Leaves before any item is added; GetCreateSQL relies on this for its empty text.
    if (m_systemUDF) return list;
    QStringList lines;
    lines << QStringLiteral("DECLARE EXTERNAL FUNCTION ") + this->GetDelimitedName();
    if (!m_inputs.empty()) {
        QStringList inputs;
        if constexpr (Fam::UDFArgumentLines) {
            for (const auto& a : m_inputs) inputs << QStringLiteral("    ") + a->GetArgumentTypeString(true);
            // The separator carries the line break, so two inputs give two indented lines with a
            // comma after the first. Without inputs no line is added at all.
            lines << inputs.join(QStringLiteral(",\r\n"));
        } else {
            for (const auto& a : m_inputs) inputs << a->GetArgumentTypeString(false);
            lines << QStringLiteral("    ") + inputs.join(QStringLiteral(", "));
        }
    }
    // The return argument shows its mechanism for every record, even where the inputs are written
    // without theirs.
    lines << QStringLiteral("    RETURNS ") + (m_returnArgument ? m_returnArgument->GetArgumentTypeString(true) : QString());
    // The names are string literals: quotes in them are doubled
    lines << QStringLiteral("    ENTRY_POINT ") + IBSStringLiteral(m_entryPoint) + QStringLiteral(" MODULE_NAME ") +
                 IBSStringLiteral(m_moduleName) + (options.Contains(meoScript) ? QStringLiteral(";") : QString());
    this->AddDDLItem(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QStringLiteral("Declare UDF"));
    return list;
}

template <class Base, class Fam, class Arg, class Iface>
QString TUDFT<Base, Fam, Arg, Iface>::GetCreateSQL() {
    TDDLList* list = ExtractDDL(TMetadataExtractOptions());
    // The declare text is the first item of the list, so there is one place that builds the
    // statement.
    return list->Count() > 0 ? list->Get(0)->SQL : QString();
}

template <class Base, class Fam, class Arg, class Iface>
IKLR_BaseInterface* TUDFT<Base, Fam, Arg, Iface>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TUDFT*>(result ? result->GetImplementor() : nullptr);
    // If the base's copy is not of this class, it is returned as the base made it, without the
    // function's fields.
    if (!copy) return result;
    copy->Loading();
    copy->SetEntryPoint(m_entryPoint);
    copy->SetModuleName(m_moduleName);
    copy->SetSystemUDF(m_systemUDF);
    // Must precede the arguments, because AddArgument sorts by it. With return position 3 and the
    // copy still at 0, the return argument would land among the inputs.
    copy->SetReturnArgumentPosition(m_returnPosition);
    if (m_returnArgument) copy->AddArgument(new Arg(*m_returnArgument));
    for (const auto& a : m_inputs) copy->AddArgument(new Arg(*a));
    copy->Loaded();
    return result;
}

template <class Base, class Fam, class Arg, class Iface>
void TUDFT<Base, Fam, Arg, Iface>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Base::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TUDFT*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    // The fields are assigned directly, past the setters, so these steps do not call Changed; each
    // AddArgument below does.
    m_entryPoint = c->m_entryPoint;
    m_moduleName = c->m_moduleName;
    m_returnPosition = c->m_returnPosition;
    m_returnArgument.reset();
    if (c->m_returnArgument) {
        m_returnArgument = std::make_unique<Arg>(*c->m_returnArgument);
        // The copied argument starts without owner; unless set here, its later changes would not
        // reach this function.
        m_returnArgument->SetOwner(this);
    }
    // AddArgument appends, so without clearing, a function with two inputs would end up with four.
    // Return position and return argument are already in place by then.
    m_inputs.clear();
    for (const auto& a : c->m_inputs) AddArgument(new Arg(*a));
}
