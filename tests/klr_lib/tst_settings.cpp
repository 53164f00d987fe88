/*
 * Tests a store of named settings that is kept in the registry. Settings form a tree in which each
 * item names its parent by id; following the parents gives the registry key, and reading or
 * writing the settings moves their values between the items and that key. An item holds its value
 * as text, and typed reads convert it, falling back to the declared default when the text does not
 * fit. The tests use a small tree on an in-memory registry, except where the user's file or the
 * program-wide store is the subject.
 */
#include <gtest/gtest.h>

#include <QtCore/QLocale>

#include "KRegistry.h"
#include "KlrTestSupport.h"
#include "tvSettings.h"
#include "uSettings.h"

namespace {

// The leading backslash makes the path start at the root whatever key a handle has open. The
// settings store itself is given only the part after Software.
const QString kRoot = QStringLiteral("\\Software\\Test Co\\App");

// A store on its own in-memory registry with a small declared tree:
//   15 Editors (key) > 16 EditorFont, 17 EditorFontsize, 18 TableEditor (key) > 19 ShowGrid
//   20 Title in the root; 30 Navigator, a key declared last, holding 21 Font
struct Fixture {
    // Declared before the settings store, so it exists when the constructor hands it over and is
    // destroyed after it.
    std::shared_ptr<KRegistryStore> registry = KRegistryStore::InMemory();
    TtvSettings store;
    Fixture() {
        store.SetRegistryStore(registry);
        store.SetSoftwareRegKey(QStringLiteral("Test Co\\App"));
        // The numbers are the parent's id and then the item's own id, with 0 for the root. Font
        // refers to key 30 before that key is declared, so parents have to be found by id and not
        // by position.
        store.Declare({
            SettingKey("Editors", 0, 15),
            SettingValue("EditorFont", 15, 16, "Lucida Console"),
            SettingValue("EditorFontsize", 15, 17, "9"),
            SettingKey("TableEditor", 15, 18),
            SettingValue("ShowGrid", 18, 19, "1"),
            SettingValue("Title", 0, 20, "Keldara"),
            SettingValue("Font", 30, 21, "Arial"),
            SettingKey("Navigator", 0, 30),
        });
    }
    // Every call makes a new handle on the same registry, so a test can look at what the store
    // wrote, or plant values for it, without a file.
    KRegistry Reg() { return KRegistry(registry); }
};

// Builds a lone item with no tree or registry behind it, which leaves only the conversion of its
// text to be tested.
TSetting MakeSetting(const QString& value, const QString& def) {
    TSetting s;
    s.SetDefaultValue(def);
    s.SetValue(value);
    return s;
}

}  // namespace

TEST(Settings, RegistryKeysFollowTheTree) {
    Fixture f;
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"EditorFont", "Editors"},
        {"ShowGrid", "Editors\\TableEditor"},
        {"Title", ""},               // in the root key itself
        {"Font", "Navigator"},       // its key is the last item
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.store.SettingByName(QString::fromLatin1(c.name)).RegistryKey(), QString::fromLatin1(c.key))
            << c.name;
    // The path of a key item includes its own name, while a value item gives the path of the key
    // that holds it. ShowGrid and TableEditor therefore share one path.
    EXPECT_EQ(f.store.Settings().ItemByID(18)->RegistryKey(), QStringLiteral("Editors\\TableEditor"));
    EXPECT_EQ(f.store.Settings().ItemByID(30)->RegistryKey(), QStringLiteral("Navigator"));

    f.store.WriteSettings();
    KRegistry reg = f.Reg();
    for (const Case& c : cases) {
        // For Title the key part is empty and the path ends in a backslash, which opening accepts.
        ASSERT_TRUE(reg.OpenKey(kRoot + QLatin1Char('\\') + QString::fromLatin1(c.key), false)) << c.name;
        EXPECT_EQ(reg.ReadString(QString::fromLatin1(c.name)), f.store.SettingByName(QString::fromLatin1(c.name)).AsString());
        // Numbers and flags are written as text as well: ShowGrid is the string "1", not an
        // integer.
        EXPECT_EQ(reg.GetDataType(QString::fromLatin1(c.name)), KRegDataType::String);
    }
    // nothing but the values: no key item is written as a value
    ASSERT_TRUE(reg.OpenKey(kRoot, false));
    EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("Title")});
    EXPECT_EQ(reg.GetKeyNames(), QStringList({QStringLiteral("Editors"), QStringLiteral("Navigator")}));
}

TEST(Settings, EmptyValueInTheRegistryAgainstAMissingOne) {
    Fixture f;
    {
        KRegistry reg = f.Reg();
        ASSERT_TRUE(reg.OpenKey(kRoot + QStringLiteral("\\editors"), true));  // any case
        reg.WriteString(QStringLiteral("EDITORFONT"), QString());             // exists, empty
        // EditorFontsize is missing
    }
    TSetting& font = f.store.SettingByName(QStringLiteral("EditorFont"));
    TSetting& size = f.store.SettingByName(QStringLiteral("EditorFontsize"));
    // Set first so that the read has something to replace. A value missing from the registry must
    // go back to the default 9 and not keep the 14.
    size.SetValue(QStringLiteral("14"));
    f.store.ReadSettings();
    // An existing empty string is held as a marker, because a plain empty value would be taken as
    // missing and give the default.
    EXPECT_EQ(font.Value(), TVS_EMPTY);
    EXPECT_EQ(font.AsString(), QString());
    EXPECT_EQ(size.AsString(), QStringLiteral("9"));  // the default
    font.SetDefaultValue(QStringLiteral("Courier"));
    EXPECT_EQ(font.AsString(), QString());  // still explicitly empty

    // written back as an empty string value, never as the marker
    font.SetAsString(QString());
    f.store.WriteSettings();
    KRegistry reg = f.Reg();
    ASSERT_TRUE(reg.OpenKey(kRoot + QStringLiteral("\\Editors"), false));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("EditorFont")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("EditorFont")), QString());
    EXPECT_FALSE(f.registry->Serialize().contains("TVS$EMPTY"));
}

TEST(Settings, TypedReadsFallBackToTheDefault) {
    struct BoolCase {
        const char* value;
        const char* def;
        bool expected;
    };
    // Any number other than zero is true. 4294967296 has only zeros in its lower 32 bits, so
    // cutting it to 32 bits would wrongly give false. The marker for an empty text is no number,
    // so the default decides, unlike in AsString, which gives the empty text.
    const BoolCase bools[] = {
        {"2", "", true},
        {"0", "", false},
        {"1", "0", true},
        {"256", "", true},       // not only the lowest byte
        {"-1", "", true},
        {"4294967296", "", true},
        {"abc", "0", false},
        {"abc", "1", true},
        {"", "", false},         // a missing value with an empty default
        {"TVS$EMPTY", "1", true},
        {" 3 ", "", true},
    };
    for (const BoolCase& c : bools)
        EXPECT_EQ(MakeSetting(QString::fromLatin1(c.value), QString::fromLatin1(c.def)).AsBoolean(), c.expected)
            << c.value << " / " << c.def;

    struct IntCase {
        const char* value;
        const char* def;
        int expected;
    };
    // Text that is not a whole 32-bit number is replaced, never cut: 99999999999 is too large and
    // gives the default 3, and 1.5 gives 4 and not 1. If the default does not convert either, as
    // with x and y, the result is 0.
    const IntCase ints[] = {
        {"12", "5", 12}, {"-7", "5", -7}, {"x", "5", 5}, {"x", "y", 0}, {"TVS$EMPTY", "7", 7},
        {"99999999999", "3", 3}, {"1.5", "4", 4},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(MakeSetting(QString::fromLatin1(c.value), QString::fromLatin1(c.def)).AsInteger(), c.expected)
            << c.value << " / " << c.def;

    EXPECT_DOUBLE_EQ(MakeSetting(QStringLiteral("2.25"), QStringLiteral("1")).AsFloat(), 2.25);
    EXPECT_DOUBLE_EQ(MakeSetting(QStringLiteral("bad"), QStringLiteral("1.5")).AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(MakeSetting(QStringLiteral("bad"), QStringLiteral("worse")).AsFloat(), 0.0);

    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 30, 250));
    EXPECT_EQ(MakeSetting(QStringLiteral("2024-02-29T13:45:30.250"), QString()).AsDateTime(), when);
    EXPECT_EQ(MakeSetting(QStringLiteral("bad"), QStringLiteral("2024-02-29T13:45:30.250")).AsDateTime(), when);
    // When neither text is a date, the result is the current time. It cannot be compared with a
    // fixed value, so it is enclosed between two clock readings.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = MakeSetting(QStringLiteral("bad"), QStringLiteral("worse")).AsDateTime();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime());
}

TEST(Settings, WrittenFormsDoNotDependOnTheLocale) {
    // A default-constructed QLocale takes on the current default, which the last line of the test
    // puts back. The checks in between do not return on failure, so that line is still reached.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TSetting s;
    // German text would use a decimal comma and could group the thousands, so 1234.5 shows both
    // effects if the locale leaks into the stored form.
    s.SetAsFloat(1234.5);
    EXPECT_EQ(s.Value(), QStringLiteral("1234.5"));
    EXPECT_DOUBLE_EQ(s.AsFloat(), 1234.5);
    s.SetAsFloat(0.1);
    EXPECT_DOUBLE_EQ(s.AsFloat(), 0.1);  // shortest form, read back exactly
    // a value written by an earlier build in the user's locale still reads
    s.SetValue(QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(s.AsFloat(), 2.5);
    // The 7 milliseconds check the padding: they must be written as .007, since .7 would mean 700.
    const QDateTime when(QDate(2023, 12, 31), QTime(23, 59, 58, 7));
    s.SetAsDateTime(when);
    EXPECT_EQ(s.Value(), QStringLiteral("2023-12-31T23:59:58.007"));
    EXPECT_EQ(s.AsDateTime(), when);
    s.SetAsInteger(-42);
    EXPECT_EQ(s.Value(), QStringLiteral("-42"));
    s.SetAsBoolean(true);
    EXPECT_EQ(s.Value(), QStringLiteral("1"));
    s.SetAsBoolean(false);
    EXPECT_EQ(s.Value(), QStringLiteral("0"));
    s.SetAsString(QString());
    EXPECT_EQ(s.Value(), TVS_EMPTY);
    QLocale::setDefault(saved);
}

TEST(Settings, LookupByName) {
    Fixture f;
    // the first in collection order wins for a name used twice
    TSetting* dup = f.store.Settings().Add();
    dup->SetName(QStringLiteral("editorfont"));
    dup->SetParent(30);
    dup->SetDefaultValue(QStringLiteral("other"));
    // Compares addresses, so it shows which item was found. The added one matches the name as
    // well, but it stands later in the collection.
    EXPECT_EQ(&f.store.SettingByName(QStringLiteral("EditorFont")), f.store.Settings().ItemByID(16));
    EXPECT_EQ(&f.store.SettingByName(QStringLiteral("EDITORFONT")), f.store.Settings().ItemByID(16));
    EXPECT_EQ(f.store.SettingByName(QStringLiteral("editorfontSIZE")).AsInteger(), 9);
    // The first two names exist but belong to key items, which a lookup by name must pass over.
    for (const char* name : {"Editors", "TableEditor", "Nothing", ""}) {
        try {
            f.store.SettingByName(QString::fromLatin1(name));
            ADD_FAILURE() << name << " was found";
        } catch (const ETVSettingNotFound& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Setting %1 not found in the Registry.").arg(QLatin1String(name)));
        }
    }
    // an ETVSettingNotFound is an ETVSettings
    EXPECT_THROW(f.store.SettingByName(QStringLiteral("Editors")), ETVSettings);
}

TEST(Settings, IdentifiersOfDeclaredAndAddedItems) {
    Fixture f;
    // declared identifiers are kept; items added later get fresh ones above all of them
    EXPECT_EQ(f.store.Settings().ItemByID(30)->Name(), QStringLiteral("Navigator"));
    // Navigator has the highest declared id, 30, so numbering goes on at 31 although only eight
    // items exist.
    EXPECT_EQ(f.store.Settings().Add()->ItemID(), 31);
    EXPECT_EQ(f.store.Settings().Add()->ItemID(), 32);
    // Asking for an id also uses it up, exactly as adding an item does.
    EXPECT_EQ(f.store.GetUniqueID(), 33);
    EXPECT_EQ(f.store.Settings().ItemByID(99), nullptr);

    // a counter already above the identifiers stays ahead
    TtvSettings s;
    for (int i = 0; i < 5; ++i) s.Settings().Add();  // ids 1..5, counter 6
    s.Settings().GetItem(0)->SetItemID(3);
    s.Loaded();
    // The counter stood at 6, yet the next id is 7: Loaded uses up one number when the counter is
    // already ahead. The Declare case below goes the same way, from 3 to 4.
    EXPECT_EQ(s.Settings().Add()->ItemID(), 7);

    // items declared with low ids after the counter ran on
    TtvSettings t;
    t.Declare({SettingKey("K", 0, 2), SettingValue("A", 2, 1, "x")});
    EXPECT_EQ(t.Settings().Add()->ItemID(), 4);  // the counter (3) was above both
}

TEST(Settings, AssignCopiesEverythingButTheValue) {
    Fixture f;
    TSetting& src = f.store.SettingByName(QStringLiteral("EditorFont"));
    src.SetAsString(QStringLiteral("Courier"));
    TSetting copy;
    copy.Assign(src);
    EXPECT_EQ(copy.Name(), QStringLiteral("EditorFont"));
    EXPECT_EQ(copy.DefaultValue(), QStringLiteral("Lucida Console"));
    EXPECT_EQ(copy.Value(), QStringLiteral("Lucida Console"));  // the default, not "Courier"
    EXPECT_EQ(copy.Parent(), 15);
    // The id is copied too, so a copy put into the same collection would share its number with the
    // source.
    EXPECT_EQ(copy.ItemID(), 16);
    EXPECT_FALSE(copy.IsKey());

    TtvSettings other;
    // Copies item by item under the same rule, so Courier is lost here as well. Parent links are
    // ids and come along, which is why the nested path below still resolves.
    other.SetSettings(f.store.Settings());
    ASSERT_EQ(other.Settings().Count(), f.store.Settings().Count());
    EXPECT_EQ(other.SettingByName(QStringLiteral("EditorFont")).AsString(), QStringLiteral("Lucida Console"));
    EXPECT_EQ(other.Settings().ItemByID(18)->RegistryKey(), QStringLiteral("Editors\\TableEditor"));
    // Overwrites the item at index 0 in place, so the former first item is replaced and not moved
    // down.
    other.Settings().SetItem(0, *f.store.Settings().ItemByID(20));
    EXPECT_EQ(other.Settings().GetItem(0)->Name(), QStringLiteral("Title"));
    // The count is one past the last valid index and must raise.
    EXPECT_THROW(other.Settings().GetItem(other.Settings().Count()), EListError);
}

TEST(Settings, ReadAndWriteRoundTripThroughTheUsersFile) {
    // Created before the store, because without a registry of its own the store writes to the
    // current user's file, which now lies below this folder.
    klrtest::TempDir home(true);
    QDateTime when(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        TtvSettings store;
        store.SetSoftwareRegKey(QStringLiteral("Test Co\\App"));
        store.Declare({SettingKey("Editors", 0, 1), SettingValue("Size", 1, 2, "9"), SettingValue("When", 1, 3, ""),
                       SettingValue("Ratio", 0, 4, "1"), SettingValue("On", 0, 5, "0")});
        store.SettingByName(QStringLiteral("Size")).SetAsInteger(12);
        store.SettingByName(QStringLiteral("When")).SetAsDateTime(when);
        store.SettingByName(QStringLiteral("Ratio")).SetAsFloat(0.3);
        store.SettingByName(QStringLiteral("On")).SetAsBoolean(true);
        store.WriteSettings();
    }
    // another process later: a fresh store on the same file
    TtvSettings store;
    // Opens the file anew and goes round the user's store already in memory, which would return
    // the values even if nothing had reached the disk.
    store.SetRegistryStore(KRegistryStore::OpenFile(KRegistryStore::CurrentUserFileName()));
    store.SetSoftwareRegKey(QStringLiteral("Test Co\\App"));
    // The registry keeps only values. Ids, parents and defaults are not in it, so the same tree
    // has to be declared again before reading.
    store.Declare({SettingKey("Editors", 0, 1), SettingValue("Size", 1, 2, "9"), SettingValue("When", 1, 3, ""),
                   SettingValue("Ratio", 0, 4, "1"), SettingValue("On", 0, 5, "0")});
    store.ReadSettings();
    EXPECT_EQ(store.SettingByName(QStringLiteral("Size")).AsInteger(), 12);
    EXPECT_EQ(store.SettingByName(QStringLiteral("When")).AsDateTime(), when);
    EXPECT_DOUBLE_EQ(store.SettingByName(QStringLiteral("Ratio")).AsFloat(), 0.3);
    EXPECT_TRUE(store.SettingByName(QStringLiteral("On")).AsBoolean());
}

TEST(Settings, RefusalsAndRegistryErrors) {
    Fixture f;
    f.store.SetSoftwareRegKey(QString());
    // Both directions must refuse an empty key, so the same check runs through a pointer to each
    // method.
    for (auto op : {&TtvSettings::ReadSettings, &TtvSettings::WriteSettings}) {
        try {
            (f.store.*op)();
            ADD_FAILURE() << "no refusal";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No software registry key entered."));
        }
    }
    f.store.SetSoftwareRegKey(QStringLiteral("Test Co\\App"));

    // A number outside the known roots must be refused, not mapped to one of them.
    f.store.SetRoot(static_cast<TRegistryRoot>(7));
    try {
        f.store.ReadSettings();
        ADD_FAILURE() << "no refusal";
    } catch (const ETVSettings& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid value for the Root property."));
    }
    f.store.SetRoot(rrLocalMachine);
    f.store.WriteSettings();
    EXPECT_TRUE(f.registry->Serialize().contains("K HKEY_LOCAL_MACHINE\\Software\\Test Co\\App\\Editors\n"));
    // Back to the user's hive, because the handle in the next block plants its value there and the
    // store has to find it.
    f.store.SetRoot(rrCurrentUser);

    // a value of another type under a setting's name: the registry error reaches the caller
    {
        KRegistry reg = f.Reg();
        ASSERT_TRUE(reg.OpenKey(kRoot, true));
        reg.WriteInteger(QStringLiteral("Title"), 3);
    }
    // Title now holds an integer, and reading it as a string raises. The error comes through under
    // its own type and is not turned into an ETVSettings.
    EXPECT_THROW(f.store.ReadSettings(), ERegistryException);

    // a parent that is not there, and parents in a loop
    TSetting* lost = f.store.Settings().Add();
    lost->SetName(QStringLiteral("Lost"));
    // No item has the id 777, so the walk up to the root breaks off. That must raise, since a
    // shortened path would point to a wrong key.
    lost->SetParent(777);
    EXPECT_THROW(lost->RegistryKey(), ETVSettings);
    TSetting* a = f.store.Settings().Add();
    TSetting* b = f.store.Settings().Add();
    a->SetIsKey(true);
    b->SetIsKey(true);
    // Each of the two becomes the other's parent, so the walk never reaches 0. It has to notice
    // the loop and raise, or it would not end.
    a->SetParent(b->ItemID());
    b->SetParent(a->ItemID());
    EXPECT_THROW(a->RegistryKey(), ETVSettings);
}

TEST(Settings, TheProgramsStore) {
    // Clears whatever an earlier test may have installed, so that the refusal below is certain to
    // be tested.
    SetSettings(nullptr);
    try {
        Settings();
        ADD_FAILURE() << "no store yet";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Settings component not set in uSettings"));
    }
    klrtest::TempDir home(true);
    TtvSettings store;
    store.Declare({SettingKey("Editors", 0, 15), SettingValue("EditorFont", 15, 16, "Lucida Console")});
    SetSettings(&store);
    EXPECT_EQ(&Settings(), &store);
    // This test never set a key on the store, yet the store has the program's path once it is
    // installed.
    EXPECT_EQ(store.SoftwareRegKey(), QStringLiteral("Tolvane Productions\\keldara\\20"));
    Settings().SettingByName(QStringLiteral("EditorFont")).SetAsString(QStringLiteral("Courier"));
    Settings().WriteSettings();
    KRegistry reg;  // the current user's registry
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Tolvane Productions\\keldara\\20\\Editors"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("EditorFont")), QStringLiteral("Courier"));
    // The program-wide pointer refers to a local object here and has to be cleared before that
    // object goes out of scope.
    SetSettings(nullptr);
    EXPECT_FALSE(SettingsAssigned());
    EXPECT_TRUE(TEMPLATE_DIR().startsWith(home.Path()));
    // The path works with no settings store installed, and the closing slash lets a file name be
    // appended directly.
    EXPECT_TRUE(TEMPLATE_DIR().endsWith(QStringLiteral("/Template/")));
}
