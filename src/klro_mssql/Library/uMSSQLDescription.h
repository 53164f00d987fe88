// The description of a SQL Server object: its extended property "MS_Description", read with
// fn_listextendedproperty and written with sp_addextendedproperty (the server has none yet) or
// sp_updateextendedproperty, addressed by the three levels owner or schema, object and
// sub-object. Only 2000 and 2005 keep descriptions; on 6.5 and 7 every description is empty.
//
// The text is "<<NOT_FETCHED>>" until read and "<<EMPTY>>" where the object has none. Every level
// value goes into the statements as an N'' literal with its quotes doubled.
//
// Not counted; the described object (owner) owns and frees it.
#pragma once

#include <QtCore/QString>

#include "uKLR_DBInterfaces.h"

struct TMSSQLDescriptionLevels {
    QString Owner;       // level 0: the owner or schema name
    QString ObjectType;  // level 1: "table", "view", "procedure", "function"
    QString ObjectName;
    QString SubType;     // level 2: "column", "parameter", "trigger", "index", "constraint"; empty for none
    QString SubName;
};

class TMSSQLDescription : public TObject, public virtual TNonCountedObject, public virtual IKLR_Describable {
public:
    static constexpr const char* NotFetched = "<<NOT_FETCHED>>";
    static constexpr const char* Empty = "<<EMPTY>>";

    explicit TMSSQLDescription(IKLR_BaseInterface* owner) : m_owner(owner) {}

    // The text; while not read, read with the owner's current schema. Without a description an
    // empty text, or the marker "<<EMPTY>>" while the owner is loading (for its copies)
    QString GetDescription() override;
    // Stores a new text and marks the owner changed; an unchanged text, or an empty text where
    // there is no description, changes nothing
    void SetDescription(const QString& value) override;
    // The statement that stores the description; empty where there is nothing to store
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;
    // The statement a script writes: with meoModified that of GetDescriptionSQL, without it one that
    // adds the property (the object is being created); the was-empty state stays as it was
    QString ScriptSQL(TMetadataExtractOptions options);
    // Whether the server holds no description yet (read first where not read)
    bool GetDescriptionWasEmpty();
    void SetDescriptionWasEmpty(bool value) { m_wasEmpty = value; }
    // Was-empty from the text: true where the object has no description
    void Loaded() { m_wasEmpty = m_description == QLatin1String(Empty); }
    // Reads the property from the server (not for a new owner; nothing before 2000)
    void FetchDescription(IKLR_Schema* schema, IKLR_BaseInterface* owner);
    IKLR_BaseInterface* GetOwner() const { return m_owner; }
    // The raw text, markers included
    const QString& Text() const { return m_description; }
    // Takes a raw text as read elsewhere (markers included) without asking the server
    void Take(const QString& text) {
        m_description = text;
        m_wasEmpty = text == QLatin1String(Empty);
    }
    // The raw text, read first where not read (what an editing copy is given)
    QString FetchedText() {
        GetDescriptionWasEmpty();
        return m_description;
    }

    // The level type word of an object type; raises "Unhandled type." for a kind without one
    static QString GetObjTypeStr(TKLR_ObjectType objectType);
    // The three levels of a described object (Unhandled type. where its kind has none)
    static TMSSQLDescriptionLevels Levels(IKLR_BaseInterface* owner);
    // The read of the description of an object at these levels (2005: schema levels)
    static QString ReadSQL(const TMSSQLDescriptionLevels& levels, bool schemas);
    // The statement that stores `text` (the procedure sp_addextendedproperty or
    // sp_updateextendedproperty)
    static QString WriteSQL(const QString& procedure, const QString& text, const TMSSQLDescriptionLevels& levels, bool schemas);

private:
    QString m_description = QString::fromLatin1(NotFetched);
    bool m_wasEmpty = false;
    IKLR_BaseInterface* m_owner;  // not counted
};

// An editing copy's description: the owner's text, read where not read yet (the owner loading
// meanwhile), given to the copy's (the copy loading, then marked loaded)
void MSSQLCopyDescription(TMSSQLDescription& from, TMSSQLDescription& to);
// A take-over from a changed copy: the copy's text, markers included, given to the owner's
// description (the owner loading meanwhile)
void MSSQLTakeDescription(TMSSQLDescription& into, const TMSSQLDescription& from);
// The description statement of an object's ExtractDDL: written as a new property without
// meoModified (a creation), else as the server holds it; empty where there is nothing to store
QString MSSQLDescriptionItemSQL(TMSSQLDescription& description, TMetadataExtractOptions options);
