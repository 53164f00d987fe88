#include "uIBSUDF.h"

#include "uIBSFieldDef.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_Exceptions.h"

// ---------------------------------------------------------------------------------------------
// Arguments

TIBSUDFArgument::TIBSUDFArgument(IKLR_BaseInterface* owner, int mechanismCode) : m_owner(owner) {
    switch (mechanismCode) {
    case 0: m_mechanism = amByValue; break;
    case 1: m_mechanism = amByReference; break;
    case 2: m_mechanism = amByDescriptor; break;
    case 3: m_mechanism = amByISCDescriptor; break;
    case -1: m_mechanism = amByReferenceFreeIt; break;
    default: throw Exception(QStringLiteral("Unknown UDF argument mechanism: %1").arg(mechanismCode));
    }
}

TIBSUDFArgument::TIBSUDFArgument(const TIBSUDFArgument& source) : TStatedObject() {
    Loading();
    m_length = source.GetArgumentLength();
    m_datatype = source.m_datatype;
    m_scale = source.m_scale;
    m_mechanism = source.m_mechanism;
    Position = source.Position;
    m_precision = source.m_precision;
    m_characterSetID = source.m_characterSetID;
}

void TIBSUDFArgument::Changed() {
    TStatedObject::Changed();
    if (m_owner) m_owner->Changed();
}

IKLR_Schema* TIBSUDFArgument::OwnerSchema() const { return m_owner ? m_owner->GetCurrentSchema() : nullptr; }

void TIBSUDFArgument::SetMechanism(TZNRUDFArgumentMechanism value) {
    if (value == m_mechanism) return;
    m_mechanism = m_datatype == dtBLOB ? amByISCDescriptor : value;
    Changed();
}

void TIBSUDFArgument::SetArgumentType(TKLR_Datatype value) {
    if (value == dtTimeStamp) value = dtDateTime;
    if (value == m_datatype) return;
    m_datatype = value;
    Changed();
}

int TIBSUDFArgument::GetArgumentLength() const {
    if (!m_precision.isEmpty()) {
        bool ok = false;
        const int p = m_precision.trimmed().toInt(&ok);
        if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(m_precision));
        return p;
    }
    switch (m_datatype) {
    case dtInt16: return 5;
    case dtInt32: return 9;
    case dtInt64: return 18;
    case dtDouble: return 15;
    default: return m_length;
    }
}

void TIBSUDFArgument::SetArgumentLength(int value) {
    if (value == m_length) return;
    m_length = value;
    Changed();
}

void TIBSUDFArgument::SetArgumentScale(int value) {
    if (value == m_scale) return;
    m_scale = value;
    Changed();
}

void TIBSUDFArgument::SetName(const QString& value) {
    if (value == m_name) return;
    m_name = value;
    Changed();
}

bool TIBSUDFArgument::GetLengthEditable() const { return SupportsLength(m_datatype) && m_datatype != dtBLOB; }

bool TIBSUDFArgument::GetScaleEditable() const { return SupportsScale(m_datatype); }

QString TIBSUDFArgument::GetDatatypeString() const { return KLR_DatatypeToString(m_datatype, OwnerSchema(), 0); }

QString TIBSUDFArgument::GetArgumentTypeString(bool withMechanism) const {
    QString s = KLR_DatatypeSQL(m_datatype, OwnerSchema());
    if (m_datatype == dtDecimal || m_datatype == dtNumeric || m_datatype == dtInt64)
        s = QStringLiteral("%1(%2, %3)").arg(s).arg(GetArgumentLength()).arg(m_scale);
    else if (m_length > 0 && (m_datatype == dtChar || m_datatype == dtVarChar || m_datatype == dtCString))
        s = QStringLiteral("%1(%2)").arg(s).arg(GetArgumentLength());
    if (withMechanism) {
        switch (m_mechanism) {
        case amByValue: s += QStringLiteral(" BY VALUE"); break;
        case amByReferenceFreeIt: s += QStringLiteral(" FREE_IT"); break;
        case amByDescriptor: s += QStringLiteral(" BY DESCRIPTOR"); break;
        case amByReference:
        case amByISCDescriptor: break;
        default: throw Exception(QStringLiteral("Unknown argument mechanism"));
        }
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// External functions

TIBSUDF::~TIBSUDF() {
    m_inputs.clear();
    m_returnArgument.reset();
}

void TIBSUDF::New() {
    if (!m_returnArgument) {
        m_returnArgument = std::make_unique<TIBSUDFArgument>(this, 1);
        m_returnArgument->Position = 0;
    }
    TIBSDBObject::New();
}

void TIBSUDF::SetModuleName(const QString& value) {
    if (value == m_moduleName) return;
    m_moduleName = value;
    Changed();
}

void TIBSUDF::SetEntryPoint(const QString& value) {
    if (value == m_entryPoint) return;
    m_entryPoint = value;
    Changed();
}

void TIBSUDF::SetReturnArgumentPosition(int value) {
    if (value == m_returnPosition) return;
    m_returnPosition = value;
    Changed();
}

void TIBSUDF::AddArgument(TIBSUDFArgument* argument) {
    if (!argument) return;
    argument->SetOwner(this);
    if (argument->Position == m_returnPosition) m_returnArgument.reset(argument);
    else m_inputs.emplace_back(argument);
    Changed();
}

void TIBSUDF::RemoveArgument(TIBSUDFArgument* argument) {
    for (auto it = m_inputs.begin(); it != m_inputs.end(); ++it)
        if (it->get() == argument) {
            m_inputs.erase(it);
            Changed();
            return;
        }
}

QString TIBSUDF::GetFunctionDef(bool) {
    QStringList inputs;
    for (const auto& a : m_inputs) inputs << a->GetArgumentTypeString(false);
    QString s = inputs.join(QStringLiteral(", ")) + QStringLiteral(" returns ");
    if (m_returnArgument) s += m_returnArgument->GetArgumentTypeString(false);
    return s;
}

TDDLList* TIBSUDF::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSDBObject::ExtractDDL(options);
    QStringList lines;
    lines << QStringLiteral("DECLARE EXTERNAL FUNCTION ") + GetDelimitedName();
    if (!m_inputs.empty()) {
        QStringList inputs;
        for (const auto& a : m_inputs) inputs << a->GetArgumentTypeString(false);
        lines << QStringLiteral("    ") + inputs.join(QStringLiteral(", "));
    }
    lines << QStringLiteral("    RETURNS ") + (m_returnArgument ? m_returnArgument->GetArgumentTypeString(true) : QString());
    // The names are string literals: quotes in them are doubled
    lines << QStringLiteral("    ENTRY_POINT ") + IBSStringLiteral(m_entryPoint) + QStringLiteral(" MODULE_NAME ") +
                 IBSStringLiteral(m_moduleName) + (options.Contains(meoScript) ? QStringLiteral(";") : QString());
    AddDDLItem(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QStringLiteral("Declare UDF"));
    return list;
}

QString TIBSUDF::GetCreateSQL() {
    TDDLList* list = ExtractDDL(TMetadataExtractOptions());
    return list->Count() > 0 ? list->Get(0)->SQL : QString();
}

IKLR_BaseInterface* TIBSUDF::Copy() {
    IKLR_BaseInterface* result = TIBSDBObject::Copy();
    auto* copy = dynamic_cast<TIBSUDF*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    IKLR_IBExternalFunction* f = copy;
    f->SetEntryPoint(m_entryPoint);
    f->SetModuleName(m_moduleName);
    f->SetReturnArgumentPosition(m_returnPosition);
    if (m_returnArgument) copy->AddArgument(new TIBSUDFArgument(*m_returnArgument));
    for (const auto& a : m_inputs) copy->AddArgument(new TIBSUDFArgument(*a));
    copy->Loaded();
    return result;
}

void TIBSUDF::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSDBObject::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TIBSUDF*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    m_entryPoint = c->m_entryPoint;
    m_moduleName = c->m_moduleName;
    m_returnPosition = c->m_returnPosition;
    m_returnArgument.reset();
    if (c->m_returnArgument) {
        m_returnArgument = std::make_unique<TIBSUDFArgument>(*c->m_returnArgument);
        m_returnArgument->SetOwner(this);
    }
    m_inputs.clear();
    for (const auto& a : c->m_inputs) AddArgument(new TIBSUDFArgument(*a));
}
