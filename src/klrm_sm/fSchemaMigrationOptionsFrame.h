// TfrmSchemaMigrationOptionsFrame: the page on which the user sets the options of a migration
// and the owner of the new objects. The migration wizard and the quick migration window embed
// it, prepare it for their target (DoShowHeadersAndDefaults) and read the options and the owner
// choice (GetMigrationOptions, GetAdditionalOptions) when the run starts.
//
// The check list's items map one to one to the migration options through kMigrationOptionItems;
// the options without an item (overwrite, prompt before overwrite, copy grants) are never set
// here. Two pairs exclude each other (domains copied or mapped to raw types, names to upper or
// lower case): the item the user just changed keeps its mark. An item the target cannot take is
// greyed and carries no mark.
//
// Main thread only; owned by its Qt parent.
#pragma once

#include <memory>

#include "fIBSFrame.h"
#include "uSchemaMigration.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class IKLR_Schema;
class KStringList;

// One item of the options list: a header, or a check item for its option
struct TMigrationOptionItem {
    const char* Key;  // language key below "TfrmSchemaMigrationOptionsFrame."
    const char* Text;
    int Option;       // -1 for a header
};
inline constexpr TMigrationOptionItem kMigrationOptionItems[] = {
    {"ObjectNames", "Object Names", -1},
    {"UpperCase", "Names to uppercase", moUpperCaseName},
    {"LowerCase", "Names to lowercase", moLowerCaseName},
    {"ConcatUnderScore", "Concatenate '_' to reserved words", moConcatUnderScoreToReserved},
    {"ReplaceSpace", "Replace ' ' with '_'", moReplaceSpaceWithUnderScore},
    {"NormalizeName", "Removes spaces and illegal characters from names", moNormalizeName},
    {"Tables", "Tables", -1},
    {"DefaultPKNaming", "Use default Primary Key constraint naming", moTableDefaultPKNaming},
    {"CopyDomains", "Include domains used by tables", moTableCopyDomains},
    {"NoDomains", "Map domains to raw datatypes", moTableNoDomains},
    {"CopyIndices", "Include table indices", moTableCopyIndices},
    {"CopyConstraints", "Include table constraints", moTableCopyConstraints},
    {"CopyTriggers", "Include table triggers", moTableCopyTriggers},
    {"Sequences", "Sequence/Generator", -1},
    {"CopyValue", "Copy current value", moSequenceCopyValue},
};

class TfrmSchemaMigrationOptionsFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    // Item positions the rules name
    enum TItem {
        itUpperCase = 1, itLowerCase = 2, itReplaceSpace = 4, itNormalizeName = 5, itDefaultPKNaming = 7,
        itCopyDomains = 8, itNoDomains = 9, itCopyTriggers = 12, itCopyValue = 14
    };
    // The first two entries of the owner combo
    enum TOwnerEntry { oeDefault = 0, oeKeepExisting = 1 };

    explicit TfrmSchemaMigrationOptionsFrame(QWidget* owner = nullptr);
    ~TfrmSchemaMigrationOptionsFrame() override;

    // Prepares the list and the owner combo for the target (nil: no target yet)
    void DoShowHeadersAndDefaults(IKLR_Schema* schema);
    TMigrationOptions GetMigrationOptions() const;
    // Sets the mark of every check item to whether its option is in the set
    void SetOptions(TMigrationOptions options);
    // One name=value line for the migrator, by the owner combo
    std::unique_ptr<KStringList> GetAdditionalOptions() const;
    // The exclusions, after a change of a check mark
    void lbOptionsClickCheck();

    QLabel* lblTargetOwner;
    QComboBox* cbTargetOwner;
    QListWidget* lbOptions;

private:
    QListWidgetItem* Item(int i) const;
    bool Checked(int i) const;
    void SetChecked(int i, bool checked);
    void SetItemEnabled(int i, bool enabled);
    QString Text(const QString& key, const char* fallback) const;
};
