// TIBFProcedureAccessT: the one implementation of TIBFProcedureAccess over a module's kinds
// record (uIBFProcedureAccess.h). Included only by the module unit that instantiates it.
#pragma once

#include "uDebugProcedure.h"
#include "uIBEditorPage.h"
#include "uIBFProcedureAccess.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"

// Reaches the module's own procedure and parameter classes by dynamic_cast from the interfaces the
// page holds, and keeps no state of its own: reads and edits act directly on the procedure object.
// Most methods start with Own or List, and a null or foreign object then gives null, 0, false, an
// empty string or no action, so callers need no type test first. Attach supplies the pointer that
// the page passes back as `procedure`. FullText turns a body into a whole statement, and
// LoadSource puts text back into the procedure.
template <class K>
class TIBFProcedureAccessT : public TIBFProcedureAccess {
public:
    using Procedure = typename K::Procedure;
    using Param = typename K::Parameter;

    // Two tests must pass: the object gives K::Iface under K::IfaceName, and the class behind it
    // is the module's Procedure. The result is the procedure itself seen as a base interface,
    // which is what Own expects, as Own casts the pointer it gets without asking for an
    // implementor.
    IKLR_BaseInterface* Attach(IKLR_BaseInterface* object) const override {
        auto* iface = IBAttachAs<typename K::Iface>(object, K::IfaceName);
        return iface ? dynamic_cast<Procedure*>(iface) : nullptr;
    }
    int Count(IKLR_BaseInterface* procedure, bool output) const override {
        auto* list = List(procedure, output);
        return list ? list->Count() : 0;
    }
    IKLR_RoutineParameter* Parameter(IKLR_BaseInterface* procedure, bool output, int row) const override {
        auto* list = List(procedure, output);
        // The condition covers all three tests, so row -1 or a row equal to Count() gives nullptr
        // and never reaches Get.
        return list && row >= 0 && row < list->Count() ? list->Get(row) : nullptr;
    }
    void Swap(IKLR_BaseInterface* procedure, bool output, int a, int b) const override {
        auto* list = List(procedure, output);
        if (!list || a < 0 || b < 0 || a >= list->Count() || b >= list->Count()) return;
        // Both entries are read before the first Put, because after it slot a no longer holds its
        // old parameter. SetParameterNumber is not called here; a caller that needs new numbers
        // sets them itself.
        Param* first = list->Get(a);
        Param* second = list->Get(b);
        list->Put(a, second);
        list->Put(b, first);
    }
    IKLR_RoutineParameter* NewParameter(IKLR_BaseInterface* procedure, bool output) const override {
        auto* owner = Own(procedure);
        if (!owner) return nullptr;
        auto* p = new Param(owner);
        p->New();
        // AddParameter takes no direction, so the parameter has to carry it before it is added.
        p->SetParameterType(output ? rptOut : rptIn);
        owner->AddParameter(p);
        return p;
    }
    // Builds a parameter of the given direction from a table column or from another parameter of
    // the same module. The procedure is not touched until all values are copied, so an item of
    // another kind adds nothing.
    IKLR_RoutineParameter* ParameterFrom(IKLR_BaseInterface* procedure, bool output, IKLR_BaseInterface* item) const override {
        auto* owner = Own(procedure);
        if (!owner || !item) return nullptr;
        // Held by a unique_ptr so that the early return below, or a setter that throws, deletes
        // the half-filled parameter.
        auto p = std::make_unique<Param>(owner);
        p->New();
        p->SetParameterType(output ? rptOut : rptIn);
        if (auto* column = Supports<IKLR_Column>(item)) {
            p->SetDatatype(column->GetDatatype());
            p->SetName(column->GetName());
            p->SetLength(column->GetLength());
            p->SetScale(column->GetScale());
            // The character set is read through the module's own column interface; a column
            // without it still gives name, type, length and scale.
            if (auto* own = Supports<typename K::Column>(item)) p->SetCharacterSet(own->GetCharacterSet());
        } else if (auto* source = dynamic_cast<Param*>(item->GetImplementor())) {
            p->SetDatatype(source->GetDatatype());
            p->SetName(source->GetName());
            p->SetLength(source->GetLength());
            p->SetScale(source->GetScale());
            p->SetCharacterSet(source->GetCharacterSet());
        } else {
            return nullptr;
        }
        // From here on the unique_ptr no longer deletes the parameter; it is passed to the
        // procedure and also returned for the caller to select or edit.
        Param* added = p.release();
        owner->AddParameter(added);
        return added;
    }
    void RemoveParameter(IKLR_BaseInterface* procedure, IKLR_RoutineParameter* parameter) const override {
        if (auto* owner = Own(procedure))
            if (auto* p = dynamic_cast<Param*>(parameter)) owner->RemoveParameter(p);
    }
    bool LengthEditable(IKLR_RoutineParameter* parameter) const override {
        auto* p = dynamic_cast<Param*>(parameter);
        return p && p->GetLengthEditable();
    }
    bool ScaleEditable(IKLR_RoutineParameter* parameter) const override {
        auto* p = dynamic_cast<Param*>(parameter);
        return p && p->GetScaleEditable();
    }
    bool CharacterSetPossible(IKLR_RoutineParameter* parameter) const override {
        auto* p = dynamic_cast<Param*>(parameter);
        return p && p->GetCharacterSetPossible();
    }
    QString CharacterSet(IKLR_RoutineParameter* parameter) const override {
        auto* p = dynamic_cast<Param*>(parameter);
        return p ? p->GetCharacterSet() : QString();
    }
    void SetCharacterSet(IKLR_RoutineParameter* parameter, const QString& value) const override {
        if (auto* p = dynamic_cast<Param*>(parameter)) p->SetCharacterSet(value);
    }
    void SetParameterNumber(IKLR_RoutineParameter* parameter, int number) const override {
        if (auto* p = dynamic_cast<Param*>(parameter)) p->SetParameterNumber(number);
    }
    QString Body(IKLR_BaseInterface* procedure) const override {
        auto* owner = Own(procedure);
        return owner ? owner->GetSource() : QString();
    }
    QString FullText(IKLR_BaseInterface* procedure, const QString& body) const override;
    void LoadSource(IKLR_BaseInterface* procedure, const QString& text, bool fullText) const override {
        auto* owner = Own(procedure);
        if (!owner) return;
        // Taken before the text is replaced, so the replacement itself cannot influence the
        // answer. Only an existing procedure without changes is filled between Loading and Loaded;
        // a new or changed one gets the text without that bracket.
        const bool clean = !owner->IsNew() && !owner->IsChanged();
        KStringList lines;
        lines.SetText(text);
        if (clean) owner->Loading();
        *owner->GetProcedureSource() = lines;
        if (clean) owner->Loaded();
        owner->SetFullTextSource(fullText);
    }
    std::vector<TIBFDomainRow> Domains(IKLR_Schema* schema) const override {
        std::vector<TIBFDomainRow> out;
        TKLR_InterfaceList* domains = schema ? schema->GetDomains() : nullptr;
        // A null schema leaves `domains` null and the loop does not run. Domains of another class
        // are skipped, so a row's index here can differ from its index in the schema's list.
        for (int i = 0; domains && i < domains->Count(); ++i)
            if (auto* d = dynamic_cast<typename K::Domain*>(domains->Get(i)->GetImplementor()))
                out.push_back({d->GetDataTypeDescription(), d->GetName(), d->GetDatatype(), d->GetLength(), d->GetScale()});
        return out;
    }
    std::unique_ptr<TDebugProcedure> Parser(IKLR_Schema* schema, IKLR_BaseInterface* procedure) const override {
        auto parser = std::make_unique<typename K::Parser>();
        parser->SetSchema(schema);
        parser->Reset();
        // Added after Reset, so the parameters go into the freshly reset parser. Without a
        // procedure of this module the parser is still returned, with no parameters added.
        if (auto* owner = Own(procedure)) parser->AddParameters(owner);
        return parser;
    }
    IKLR_SyntaxChecker* SyntaxChecker(IKLR_BaseInterface* procedure) const override {
        auto* owner = Own(procedure);
        // Created anew on each call and not kept here, so the caller holds the only pointer this
        // method gives out.
        return owner ? new typename K::Checker(owner) : nullptr;
    }
    TIBNameMaskInputs NameMaskInputs(IKLR_Schema* schema, bool upperCaseOption) const override {
        return K::NameMaskInputs(K::AsSchema(schema), upperCaseOption);
    }

private:
    // A null pointer is fine: dynamic_cast passes it through as null.
    static Procedure* Own(IKLR_BaseInterface* procedure) { return dynamic_cast<Procedure*>(procedure); }
    static auto* List(IKLR_BaseInterface* procedure, bool output) {
        Procedure* owner = Own(procedure);
        using L = std::remove_pointer_t<decltype(owner->GetInputParams())>;
        if (!owner) return static_cast<L*>(nullptr);
        return output ? owner->GetOutputParams() : owner->GetInputParams();
    }
};

template <class K>
QString TIBFProcedureAccessT<K>::FullText(IKLR_BaseInterface* procedure, const QString& body) const {
    // Example: for an existing procedure P without parameters, the body "\nBEGIN\r\nEND" splits
    // into "", "BEGIN\r" and "END"; the "\r" and the blank first line go, and the result is
    // "CREATE PROCEDURE P\r\nAS\r\nBEGIN\r\nEND".
    auto* owner = Own(procedure);
    if (!owner) return body;
    QStringList lines = body.split(QStringLiteral("\n"));
    // The split leaves the "\r" of a CR LF at the end of each line; kept, it would come out as
    // "\r\r\n" after the join.
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    // Drops one blank line at most, as AS already ends its own line. An empty body splits into one
    // empty line, which goes too, so the text then ends with the head.
    if (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
    QStringList head = {QStringLiteral("CREATE PROCEDURE ") + owner->GetDelimitedName()};
    if (owner->IsNew()) {
        head << QStringLiteral("AS") << QStringLiteral("/* enter variables here */");
    } else {
        // The parameters as the statement declares them, with their character sets and
        // defaults: the pane's text is what a full-text save writes (the hint signature would
        // lose both)
        const QString params = owner->GetParamsSQL(false).trimmed();
        if (!params.isEmpty()) head << params;
        head << QStringLiteral("AS");
    }
    // The parameters are a single entry of the head, so line breaks inside them stay as
    // GetParamsSQL gave them.
    return (head + lines).join(QStringLiteral("\r\n"));
}
