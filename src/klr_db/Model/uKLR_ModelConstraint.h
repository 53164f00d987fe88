// The model's table constraints (see uKLR_ModelRecord.h): TConstraintT (the table, by name and
// as a reference), TKeyT (a unique or primary key: its columns in key order and the index that
// carries it), TForeignKeyT (referring columns, referenced table, its schema, columns and key,
// the update and delete rules) and TCheckT (the condition). Each keeps its values in a state
// struct saved at Loaded; a changed constraint is dropped and added again (ModifyStatements)
// in the record's forms (AddConstraint, DropConstraint). The column objects are looked up when
// asked (referring and key columns in the table, referenced ones in the schema's table of the
// name), a name not there left out. Nothing is owned but the lists of found columns. Beside
// them, what the modules' constraint classes share: a key's search by name and columns, a
// referential rule from its words, the primary-key flag of a key's columns.
#pragma once

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRecord.h"
#include "uKLR_ModelState.h"

namespace klrmodel {

// The columns of `names` found in the relation's columns, in the order of the names; a name the
// relation lacks is handed to `missing` (the record's ColumnNotFound: left out, or raised with the
// columns found so far kept in the list)
template <class Missing>
void FindColumns(IKLR_Relation* relation, const KStringList& names, TKLR_InterfaceList& into, Missing missing) {
    TKLR_InterfaceList* columns = relation ? relation->GetColumns() : nullptr;
    for (const QString& name : names) {
        if (IKLR_BaseInterface* column = columns ? columns->ByName(name, QString(), false) : nullptr) into.Add(column);
        else missing(name);
    }
}
inline void FindColumns(IKLR_Relation* relation, const KStringList& names, TKLR_InterfaceList& into) {
    FindColumns(relation, names, into, [](const QString&) {});
}

// Whether a name matches a searched text: contains it (foPartialMatch) or equals it, letter case
// folded unless foCaseSensitive
inline bool SearchNameMatches(const QString& name, const QString& text, TFindOptions options) {
    const Qt::CaseSensitivity cs = options.Contains(foCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return options.Contains(foPartialMatch) ? name.contains(text, cs) : name.compare(text, cs) == 0;
}

// The search hits of a key over columns: none with foNoName; else the object's name (srName), then
// each matching name of the column lists in their order (srField), all at position -1
inline void SearchNameAndColumns(TSearchResults& results, IKLR_BaseInterface* object, const QString& text, TFindOptions options,
                                 std::initializer_list<const KStringList*> columnLists) {
    if (options.Contains(foNoName)) return;
    if (SearchNameMatches(object->GetName(), text, options)) results.AddResult(object, srName, nullptr, -1, object->GetName());
    for (const KStringList* names : columnLists)
        for (const QString& name : *names)
            if (SearchNameMatches(name, text, options)) results.AddResult(object, srField, nullptr, -1, name);
}

// A referential rule from its words, any letter case, a blank or an underscore between the words:
// NO ACTION (rrRestricted), CASCADE, SET NULL, SET DEFAULT; rrUnknown for any other text
inline TKLR_ReferentialRule RuleOfWords(const QString& text) {
    static const std::pair<const char*, TKLR_ReferentialRule> kRuleWords[] = {
        {"NO ACTION", rrRestricted}, {"CASCADE", rrCascade}, {"SET NULL", rrSetNULL}, {"SET DEFAULT", rrSetDefault}};
    const QString words = QString(text).replace(QLatin1Char('_'), QLatin1Char(' '));
    for (const auto& [word, rule] : kRuleWords)
        if (words.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return rule;
    return rrUnknown;
}

// Sets the primary-key flag of each column of a key between the column's Loading and Loaded, so
// that it ends clean and is not marked changed; a column flagged already is left alone (its
// Loaded would end an edit of it in progress)
inline void MarkKeyColumns(TKLR_InterfaceList* columns) {
    for (int i = 0; columns && i < columns->Count(); ++i)
        if (auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i)); column && !column->GetPrimaryKey()) {
            column->Loading();
            column->SetPrimaryKey(true);
            column->Loaded();
        }
}

// A changed constraint's statements: its drop and its addition; nothing for one as it was saved
template <class Mod, class K>
QStringList DropAndAdd(K& constraint) {
    if (constraint.AsSaved()) return {};
    return {Mod::DropConstraint(constraint), constraint.GetCreateSQL()};
}

template <class Base, class Mod>
class TConstraintT : public Base, public virtual IKLR_Constraint {
public:
    TKLR_ObjectType GetObjectType() override { return otConstraint; }
    TKLR_ConstraintType GetConstraintType() override { return ctUnknown; }
    QString GetCreateSQL() override { return Mod::AddConstraint(*this); }
    QString DropSQL() { return Mod::DropConstraint(*this); }
    // A copy of the class on the same table
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        if (auto* copy = dynamic_cast<TConstraintT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_relation = m_relation;
            copy->m_relationName = m_relationName;
        }
        return result;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TConstraintT*>(copy ? copy->GetImplementor() : nullptr)) m_relationName = c->m_relationName;
        Base::ModifyFromChangedCopy(copy);
    }

    IKLR_Relation* GetRelation() override { return m_relation; }
    // Takes the relation's name too
    void SetRelation(IKLR_Relation* value) override {
        m_relation = value;
        if (value) m_relationName = value->GetName();
    }
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& value) override { Edit<Mod>(*this, TAttr::RelationName, m_relationName, value); }

private:
    IKLR_Relation* m_relation = nullptr;  // not owned
    QString m_relationName;
};

struct TKeyState {
    QString IndexName;
    KStringList Columns;
    QStringList Descending;  // the names of the key parts kept in descending order
    bool operator==(const TKeyState&) const = default;
};

// A unique key (I = IKLR_UniqueConstraint) or the primary key (I = IKLR_PrimaryKeyConstraint)
template <class Base, class Mod, class I = IKLR_UniqueConstraint>
class TKeyT : public TStatefulT<Base, TKeyState>, public virtual I {
    using Stateful = TStatefulT<Base, TKeyState>;

public:
    TKLR_ConstraintType GetConstraintType() override {
        return std::is_same_v<I, IKLR_PrimaryKeyConstraint> ? ctPrimaryKeyConstraint : ctUniqueConstraint;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        m_found.reset();
        Stateful::ModifyFromChangedCopy(copy);
    }
    QStringList ModifyStatements() { return DropAndAdd<Mod>(*this); }

    QString GetIndexName() override { return this->m_s.IndexName; }
    void SetIndexName(const QString& value) override { Edit<Mod>(*this, TAttr::IndexName, this->m_s.IndexName, value); }
    // A different relation drops the columns found in the old one
    void SetRelation(IKLR_Relation* value) override {
        if (value != this->GetRelation()) m_found.reset();
        Base::SetRelation(value);
    }
    TKLR_InterfaceList* GetColumns() override {
        if (!m_found) {
            m_found = std::make_unique<TKLR_InterfaceList>(otColumn);
            FindColumns(this->GetRelation(), this->m_s.Columns, *m_found,
                        [this](const QString& name) { Mod::ColumnNotFound(*this, name); });
        }
        return m_found.get();
    }
    KStringList* GetColumnNames() override { return &this->m_s.Columns; }
    void SetColumnNames(const KStringList& names) override {
        Edit<Mod>(*this, TAttr::KeyColumns, this->m_s.Columns, names);
        m_found.reset();
    }
    void AddColumn(IKLR_Column* column) override {
        if (AddColumnName<Mod>(*this, TAttr::KeyColumns, this->m_s.Columns, column)) m_found.reset();
    }
    void RemoveColumn(IKLR_Column* column) override {
        if (RemoveColumnName<Mod>(*this, TAttr::KeyColumns, this->m_s.Columns, column) >= 0) m_found.reset();
    }
    // A key part kept in descending order (written "DESC" after its column)
    bool GetColumnDescending(const QString& name) const { return this->m_s.Descending.contains(name); }
    void SetColumnDescending(const QString& name, bool value) {
        if (!Accept<Mod>(TAttr::SegmentOrder) || GetColumnDescending(name) == value) return;
        if (value) this->m_s.Descending << name;
        else this->m_s.Descending.removeAll(name);
        this->Changed();
    }

protected:
    // The columns found, nullptr before the first GetColumns
    TKLR_InterfaceList* FoundColumns() const { return m_found.get(); }
    void ForgetColumns() { m_found.reset(); }

private:
    std::unique_ptr<TKLR_InterfaceList> m_found;
};

template <class Base, class Mod>
using TUniqueKeyT = TKeyT<Base, Mod, IKLR_UniqueConstraint>;
template <class Base, class Mod>
using TPrimaryKeyT = TKeyT<Base, Mod, IKLR_PrimaryKeyConstraint>;

struct TForeignKeyState {
    QString IndexName, RefSchema, RefRelation, RefConstraint;
    KStringList Referring, Referred;
    TKLR_ReferentialRule UpdateRule = rrRestricted, DeleteRule = rrRestricted;
    bool operator==(const TForeignKeyState&) const = default;
};

template <class Base, class Mod>
class TForeignKeyT : public TStatefulT<Base, TForeignKeyState>, public virtual IKLR_ForeignKeyConstraint {
    using Stateful = TStatefulT<Base, TForeignKeyState>;

public:
    TKLR_ConstraintType GetConstraintType() override { return ctForeignKeyConstraint; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        Forget();
        Stateful::ModifyFromChangedCopy(copy);
    }
    QStringList ModifyStatements() { return DropAndAdd<Mod>(*this); }

    QString GetIndexName() override { return this->m_s.IndexName; }
    void SetIndexName(const QString& value) override { Edit<Mod>(*this, TAttr::IndexName, this->m_s.IndexName, value); }
    KStringList* GetReferringColumnNames() override { return &this->m_s.Referring; }
    void SetReferringColumnNames(const KStringList& names) override {
        Edit<Mod>(*this, TAttr::KeyColumns, this->m_s.Referring, names);
        Forget();
    }
    KStringList* GetReferredColumnNames() override { return &this->m_s.Referred; }
    void SetReferredColumnNames(const KStringList& names) override {
        Edit<Mod>(*this, TAttr::ReferredColumns, this->m_s.Referred, names);
        Forget();
    }
    // A different relation drops the referring columns found in the old one
    void SetRelation(IKLR_Relation* value) override {
        if (value != this->GetRelation()) m_referring.reset();
        Base::SetRelation(value);
    }
    // The referenced table's columns (the record's ReferredRelation: the schema's table of the
    // name); a name that table lacks is left out
    TKLR_InterfaceList* GetReferredColumns() override {
        if (!m_referred) {
            m_referred = std::make_unique<TKLR_InterfaceList>(otColumn);
            FindColumns(Mod::ReferredRelation(*this), this->m_s.Referred, *m_referred);
        }
        return m_referred.get();
    }
    // The referring columns in the table; a name the table lacks is the record's ColumnNotFound
    TKLR_InterfaceList* GetReferringColumns() override {
        if (!m_referring) {
            m_referring = std::make_unique<TKLR_InterfaceList>(otColumn);
            FindColumns(this->GetRelation(), this->m_s.Referring, *m_referring,
                        [this](const QString& name) { Mod::ColumnNotFound(*this, name); });
        }
        return m_referring.get();
    }
    QString GetRefRelationSchemaName() override { return this->m_s.RefSchema; }
    void SetRefRelationSchemaName(const QString& value) override { Edit<Mod>(*this, TAttr::RefRelationSchema, this->m_s.RefSchema, value); }
    QString GetRefRelationName() override { return this->m_s.RefRelation; }
    void SetRefRelationName(const QString& value) override {
        if (Edit<Mod>(*this, TAttr::RefRelation, this->m_s.RefRelation, value) || this->IsLoading()) Forget();
    }
    QString GetRefConstraintName() override { return this->m_s.RefConstraint; }
    void SetRefConstraintName(const QString& value) override { Edit<Mod>(*this, TAttr::RefConstraint, this->m_s.RefConstraint, value); }
    TKLR_ReferentialRule GetUpdateRule() override { return this->m_s.UpdateRule; }
    void SetUpdateRule(TKLR_ReferentialRule value) override { Edit<Mod>(*this, TAttr::Rules, this->m_s.UpdateRule, value); }
    TKLR_ReferentialRule GetDeleteRule() override { return this->m_s.DeleteRule; }
    void SetDeleteRule(TKLR_ReferentialRule value) override { Edit<Mod>(*this, TAttr::Rules, this->m_s.DeleteRule, value); }
    // A referring column at the end (once), or out
    void AddColumn(IKLR_Column* column) override {
        if (AddColumnName<Mod>(*this, TAttr::KeyColumns, this->m_s.Referring, column)) Forget();
    }
    void RemoveColumn(IKLR_Column* column) override {
        if (RemoveColumnName<Mod>(*this, TAttr::KeyColumns, this->m_s.Referring, column) >= 0) Forget();
    }

protected:
    // Drops the columns found (they are looked up again when asked)
    void Forget() {
        m_referring.reset();
        m_referred.reset();
    }

private:
    std::unique_ptr<TKLR_InterfaceList> m_referring, m_referred;
};

template <class Base, class Mod>
class TCheckT : public TStatefulT<Base, QString>, public virtual IKLR_CheckConstraint {
public:
    TKLR_ConstraintType GetConstraintType() override { return ctCheckConstraint; }
    QStringList ModifyStatements() { return DropAndAdd<Mod>(*this); }
    QString GetCheckSource() override { return this->m_s; }
    void SetCheckSource(const QString& value) override { Edit<Mod>(*this, TAttr::CheckSource, this->m_s, value); }
};

}  // namespace klrmodel
