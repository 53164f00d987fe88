/*
 * Exercises an emulated registry through GoogleTest: a store holds the tree of keys and values, in
 * memory or bound to a file, and handles opened on it carry a current key. Handles on the same
 * store share its tree, so a change or deletion through one shows up in the others. The tests move
 * from name lookup, typed values, paths and hives to the moments when the file is written, then to
 * damaged files, failed writes, a killed writer process and two threads on one store. What reached
 * the disk is checked by reading the raw file or by opening it again as a new store.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include "KPaths.h"
#include "KRegistry.h"
#include "KlrTestSupport.h"

namespace {

// Gives an empty array when the file cannot be opened, so a missing file looks the same as an
// empty one here. Tests that care about the difference ask QFile::exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and returns only from this helper: a failure is recorded, but
// the calling test goes on. The data is flushed and the file closed when f is destroyed.
void WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

}  // namespace

TEST(Registry, KeysAndValuesAreFoundRegardlessOfCase) {
    auto store = KRegistryStore::InMemory();
    KRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Tolvane Productions\\keldara\\20\\Editors"), true));
    reg.WriteString(QStringLiteral("EditorFont"), QStringLiteral("Lucida Console"));
    reg.WriteInteger(QStringLiteral("EditorFontSize"), 9);
    reg.CloseKey();

    struct Case {
        const char* key;
        const char* value;
    };
    // The last case also has a leading, a doubled and a trailing backslash. Empty parts are
    // dropped, so it still names the same five levels.
    const Case cases[] = {
        {"SOFTWARE\\TOLVANE PRODUCTIONS\\KELDARA\\20\\EDITORS", "EDITORFONT"},
        {"software\\tolvane productions\\keldara\\20\\editors", "editorfont"},
        {"\\Software\\\\Tolvane Productions\\keldara\\20\\eDiToRs\\", "EditorFONT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(reg.KeyExists(QString::fromLatin1(c.key)));
        ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(c.key), false));
        // the names keep the case they were created with
        EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Tolvane Productions\\keldara\\20\\Editors"));
        EXPECT_TRUE(reg.ValueExists(QString::fromLatin1(c.value)));
        EXPECT_EQ(reg.ReadString(QString::fromLatin1(c.value)), QStringLiteral("Lucida Console"));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("editorfontsize")), 9);
        reg.CloseKey();
    }

    // writing under another case replaces the value and keeps the first spelling
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("software\\TOLVANE productions\\keldara\\20\\editors"), true));
    // EDITORFONT must hit the existing EditorFont entry. If it added a new one, the list below
    // would have three names instead of two.
    reg.WriteString(QStringLiteral("EDITORFONT"), QStringLiteral("Courier"));
    EXPECT_EQ(reg.GetValueNames(), QStringList({QStringLiteral("EditorFont"), QStringLiteral("EditorFontSize")}));
    EXPECT_EQ(reg.ReadString(QStringLiteral("editorfont")), QStringLiteral("Courier"));
    reg.CloseKey();
    // With no key open, a path without a leading backslash starts at the root. A single child here
    // proves that opening with create under another case made no twin of the key.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software"), false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("Tolvane Productions")});
}

TEST(Registry, TypedValuesSurviveTheFile) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("reg.kreg"));
    QByteArray allBytes;
    // Covers all 256 byte values, among them zero, newline and the percent sign, so the binary
    // form cannot depend on terminators or on readable text.
    for (int i = 0; i < 256; ++i) allBytes += char(i);
    // Holds what a line-based text format could trip over: the equals sign, line breaks, a tab, a
    // trailing space that trimming would lose, and a character outside the 16-bit range. The
    // literal %41 must come back as those three characters and not as the letter A.
    const QString awkward = QStringLiteral("a=b %41 \\ back\r\nnew line\ttab \u00e9\u4e2d \U0001F600 end ");
    {
        KRegistry reg(KRegistryStore::OpenFile(file));
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Odd %20 key\\Editors"), true));
        reg.WriteString(QStringLiteral("plain"), QStringLiteral("Lucida Console"));
        reg.WriteString(QStringLiteral("empty"), QString());
        reg.WriteString(QStringLiteral("awkward"), awkward);
        reg.WriteString(QStringLiteral("name = with % and \\"), QStringLiteral("x"));
        // An empty name is legal and addresses the default value of the key. It is a separate
        // entry from the value called "empty".
        reg.WriteString(QString(), QStringLiteral("default value"));
        reg.WriteInteger(QStringLiteral("min"), std::numeric_limits<qint32>::min());
        reg.WriteInteger(QStringLiteral("max"), std::numeric_limits<qint32>::max());
        reg.WriteBool(QStringLiteral("flag"), true);
        reg.WriteBinaryData(QStringLiteral("bytes"), allBytes);
        reg.WriteBinaryData(QStringLiteral("nobytes"), QByteArray());
        // A key with no values and no children still has to get a line of its own in the file, or
        // it would be gone after rereading.
        ASSERT_TRUE(reg.CreateKey(QStringLiteral("Empty child")));
        reg.Flush();
    }
    auto reread = KRegistryStore::OpenFile(file);
    EXPECT_FALSE(reread->Damaged());
    KRegistry reg(reread);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Odd %20 key\\Editors"), false));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Odd %20 key\\Editors"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("plain")), QStringLiteral("Lucida Console"));
    // ReadString also gives an empty string for a missing value, so only the existence and type
    // checks prove that the empty one was stored.
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("empty")));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("empty")), KRegDataType::String);
    EXPECT_EQ(reg.ReadString(QStringLiteral("empty")), QString());
    EXPECT_EQ(reg.ReadString(QStringLiteral("awkward")), awkward);
    EXPECT_EQ(reg.ReadString(QStringLiteral("name = with % and \\")), QStringLiteral("x"));
    EXPECT_EQ(reg.ReadString(QString()), QStringLiteral("default value"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("min")), std::numeric_limits<qint32>::min());
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("max")), std::numeric_limits<qint32>::max());
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("flag")));
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("bytes")), allBytes);
    EXPECT_EQ(reg.GetDataSize(QStringLiteral("bytes")), 256);
    // Again the type is what separates stored data of length zero from no value at all.
    EXPECT_EQ(reg.GetDataType(QStringLiteral("nobytes")), KRegDataType::Binary);
    EXPECT_TRUE(reg.ReadBinaryData(QStringLiteral("nobytes")).isEmpty());
    EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("Empty child")});
    // Five strings with the default value among them, two integers, one boolean and two binaries
    // make ten. The child key is not counted.
    EXPECT_EQ(reg.GetValueNames().size(), 10);
    // the file is one line per item: no value text may break a line
    const QList<QByteArray> lines = ReadAll(file).split('\n');
    for (const QByteArray& line : lines) {
        // Splitting text that ends in a newline leaves an empty last piece.
        if (line.isEmpty()) continue;
        EXPECT_TRUE(line.startsWith("K ") || line.startsWith("S ") || line.startsWith("I ") ||
                    line.startsWith("B ") || line.startsWith("KELDARA-REGISTRY"))
            << line.constData();
    }
}

TEST(Registry, ReadsOfTheWrongKindAndWritesWithoutAKeyRaise) {
    auto store = KRegistryStore::InMemory();
    KRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\T"), true));
    reg.WriteString(QStringLiteral("s"), QStringLiteral("12"));
    reg.WriteInteger(QStringLiteral("i"), 12);
    // The stored type decides, not the text: "12" written as a string is not converted to the
    // number 12.
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("s")), ERegistryException);
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("missing")), ERegistryException);
    EXPECT_THROW(reg.ReadString(QStringLiteral("i")), ERegistryException);
    EXPECT_THROW(reg.ReadBinaryData(QStringLiteral("s")), ERegistryException);
    // Missing values are treated unevenly: a string read gives an empty string, while the integer
    // read above raises, since no number could stand for "not there".
    EXPECT_EQ(reg.ReadString(QStringLiteral("missing")), QString());
    EXPECT_EQ(reg.GetDataType(QStringLiteral("missing")), KRegDataType::Unknown);
    // The size -1 keeps a missing value apart from one of length zero.
    EXPECT_EQ(reg.GetDataSize(QStringLiteral("missing")), -1);
    // a value replaced by one of another type
    reg.WriteBinaryData(QStringLiteral("s"), QByteArray("\x01\x02", 2));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("s")), KRegDataType::Binary);

    // A failed open does not close or move the handle. A caller that ignores the result goes on
    // working in the former key.
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Software\\Nope"), false));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\T"));  // the open key stays

    KRegistry other(store);
    ASSERT_TRUE(other.OpenKeyReadOnly(QStringLiteral("Software\\T")));
    EXPECT_THROW(other.WriteString(QStringLiteral("x"), QStringLiteral("y")), ERegistryException);
    // The value s exists at this point, so false comes from the read-only handle and not from a
    // missing name. Writing raises, while deleting only reports failure.
    EXPECT_FALSE(other.DeleteValue(QStringLiteral("s")));

    // the key of one handle deleted through another: reads find nothing, writes raise
    KRegistry killer(store);
    // The handle reg still has this key open. Its later write must raise and must not bring the
    // deleted key back.
    ASSERT_TRUE(killer.DeleteKey(QStringLiteral("Software\\T")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("i")));
    EXPECT_THROW(reg.WriteString(QStringLiteral("x"), QStringLiteral("y")), ERegistryException);
}

TEST(Registry, PathsEnumerationMovesAndDeletes) {
    auto store = KRegistryStore::InMemory();
    KRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Root"), true));
    // relative to the open key, and back to the root with a leading "\"
    for (const char* k : {"beta", "Alpha", "gamma\\deep", "Delta"}) ASSERT_TRUE(reg.CreateKey(QString::fromLatin1(k)));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("GAMMA\\Deep")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\Software\\Root\\gamma")));
    // The leading backslash makes the search start at the root, where there is no gamma, although
    // the open key has one.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\gamma")));
    // Subkeys come sorted without regard to case. Plain character order would put Delta before
    // beta.
    EXPECT_EQ(reg.GetKeyNames(), QStringList({QStringLiteral("Alpha"), QStringLiteral("beta"),
                                              QStringLiteral("Delta"), QStringLiteral("gamma")}));
    EXPECT_TRUE(reg.HasSubKeys());
    for (const char* v : {"z", "a", "m"}) reg.WriteString(QString::fromLatin1(v), QString::fromLatin1(v));
    // Values, unlike subkeys, keep the order in which they were written.
    EXPECT_EQ(reg.GetValueNames(), QStringList({QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")}));
    // The old name is found under any case and the data stays: b still holds the text "a" that was
    // written for a. The next call fails because Z collides with the existing z.
    EXPECT_TRUE(reg.RenameValue(QStringLiteral("A"), QStringLiteral("b")));
    EXPECT_FALSE(reg.RenameValue(QStringLiteral("b"), QStringLiteral("Z")));  // taken
    EXPECT_FALSE(reg.RenameValue(QStringLiteral("nope"), QStringLiteral("q")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("B")), QStringLiteral("a"));
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("M")));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("m")));

    // moves: a whole subtree, refused onto an existing key or into itself
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("gamma\\deep"), false));
    reg.WriteInteger(QStringLiteral("n"), 7);
    // Goes back up with an absolute path, because MoveKey resolves both of its names from the open
    // key and would otherwise look for gamma below gamma\deep.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Root"), false));
    EXPECT_FALSE(reg.MoveKey(QStringLiteral("gamma"), QStringLiteral("Alpha"), true));
    // The target lies inside the source, which shows only when case is ignored. Carrying out the
    // move would hang the subtree below itself.
    EXPECT_FALSE(reg.MoveKey(QStringLiteral("gamma"), QStringLiteral("GAMMA\\inner"), true));
    EXPECT_FALSE(reg.MoveKey(QStringLiteral("missing"), QStringLiteral("x"), true));
    // With false as the last argument the source stays and the call makes a copy; true removes the
    // source. The missing parent Moved is created along with the target.
    EXPECT_TRUE(reg.MoveKey(QStringLiteral("gamma"), QStringLiteral("Moved\\Gamma2"), false));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("gamma\\deep")));
    EXPECT_TRUE(reg.MoveKey(QStringLiteral("gamma"), QStringLiteral("Epsilon"), true));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("gamma")));
    for (const char* k : {"Moved\\Gamma2\\deep", "Epsilon\\deep"}) {
        KRegistry r(store);
        // Each round uses a new handle with no key open, so the path needs no leading backslash to
        // start at the root.
        ASSERT_TRUE(r.OpenKey(QStringLiteral("Software\\Root\\") + QString::fromLatin1(k), false)) << k;
        EXPECT_EQ(r.ReadInteger(QStringLiteral("N")), 7);
    }
    // the copy is independent of the original
    {
        KRegistry r(store);
        ASSERT_TRUE(r.OpenKey(QStringLiteral("Software\\Root\\Epsilon\\deep"), false));
        r.WriteInteger(QStringLiteral("n"), 8);
        // This handle already has a key open, hence the leading backslash. If the copy shared its
        // nodes with the moved key, the 8 just written would appear here in place of 7.
        ASSERT_TRUE(r.OpenKey(QStringLiteral("\\Software\\Root\\Moved\\Gamma2\\deep"), false));
        EXPECT_EQ(r.ReadInteger(QStringLiteral("n")), 7);
    }
    // Deleting takes the whole subtree with it, so deep is gone too, and a second attempt reports
    // false.
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("MOVED")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Moved\\Gamma2\\deep")));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("Moved")));
}

TEST(Registry, HivesAreSeparate) {
    auto store = KRegistryStore::InMemory();
    KRegistry user(store, KRegHive::CurrentUser);
    KRegistry machine(store, KRegHive::LocalMachine);
    ASSERT_TRUE(user.OpenKey(QStringLiteral("Software\\X"), true));
    user.WriteString(QStringLiteral("v"), QStringLiteral("user"));
    EXPECT_FALSE(machine.KeyExists(QStringLiteral("Software\\X")));
    // Switches the root of an existing handle. The same path that was missing a moment ago is now
    // looked up in the other hive.
    machine.SetRootKey(KRegHive::CurrentUser);
    EXPECT_TRUE(machine.KeyExists(QStringLiteral("Software\\X")));
    // and survive the file
    EXPECT_TRUE(store->Serialize().contains("K HKEY_CURRENT_USER\\Software\\X\n"));
}

TEST(Registry, WrittenWhenAskedOrWhenTheHandleEnds) {
    // Has to stand before the first path lookup: the registry file and the data folder are both
    // expected below this temporary home.
    klrtest::TempDir home(true);
    const QString file = KRegistryStore::CurrentUserFileName();
    EXPECT_EQ(file, QDir::cleanPath(home.Path() + QStringLiteral("/config/registry.kreg")));
    EXPECT_EQ(KPaths::DataDir(), QDir::cleanPath(home.Path() + QStringLiteral("/data")));
    auto store = KRegistryStore::ForCurrentUser();
    // Repeated calls hand out the same store, so handles made in different places share one tree
    // and one modified flag.
    EXPECT_EQ(store, KRegistryStore::ForCurrentUser());
    {
        KRegistry lazy(store);  // LazyWrite: CloseKey does not write
        ASSERT_TRUE(lazy.OpenKey(QStringLiteral("Software\\Lazy"), true));
        lazy.WriteString(QStringLiteral("a"), QStringLiteral("1"));
        lazy.CloseKey();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(store->Modified());
    }
    // Nothing called Flush: the end of the lazy handle's scope wrote the file, and the successful
    // write cleared the modified flag.
    EXPECT_TRUE(ReadAll(file).contains("S a=1"));
    EXPECT_FALSE(store->Modified());
    // The last argument turns lazy writing off. CloseKey then writes the file, but WriteString
    // alone still does not, as the two checks around the close show.
    KRegistry eager(store, KRegHive::CurrentUser, false);
    ASSERT_TRUE(eager.OpenKey(QStringLiteral("Software\\Lazy"), false));
    eager.WriteString(QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_FALSE(ReadAll(file).contains("S b=2"));
    eager.CloseKey();
    EXPECT_TRUE(ReadAll(file).contains("S b=2"));
    // reading alone writes nothing
    QFile::remove(file);
    {
        // The file has just been removed while the store keeps its tree in memory, so the read
        // succeeds. If an unmodified store were written at the end of this scope, the file would
        // reappear.
        KRegistry reader(store);
        ASSERT_TRUE(reader.OpenKey(QStringLiteral("Software\\Lazy"), false));
        EXPECT_EQ(reader.ReadString(QStringLiteral("b")), QStringLiteral("2"));
    }
    EXPECT_FALSE(QFile::exists(file));
}

TEST(Registry, DamagedFileIsReadAsFarAsPossibleAndKeptAside) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("reg.kreg"));
    // Each bad line breaks in its own way: no equals sign, a letter in a number, three hex digits
    // that do not make whole bytes, a percent escape that is not hex, an unknown line letter and
    // an unknown hive. Good lines before and after them must still be read.
    const QByteArray damaged =
        "KELDARA-REGISTRY 1\n"
        "K HKEY_CURRENT_USER\\Software\\Good\n"
        "S kept=yes\n"
        "S noequals\n"
        "I notanumber=12x\n"
        "B odd=ABC\n"
        "S bad%escape=%G1\n"
        "Q what is this\n"
        "K HKEY_NOWHERE\\Software\n"
        "S orphan=1\n"
        "K HKEY_CURRENT_USER\\Software\\Good\\Child\n"
        "I n=5\n";
    WriteAll(file, damaged);
    auto store = KRegistryStore::OpenFile(file);
    EXPECT_TRUE(store->Damaged());
    KRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Good"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("kept")), QStringLiteral("yes"));
    // Bad lines are dropped one by one. The orphan value follows a key that was refused, and it
    // must be dropped with it instead of landing in Good, the last valid key.
    EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("Child")});
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Child"), false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("n")), 5);
    // Opening the damaged file has only read it. This change gives Flush something to write, and
    // the old file must be put aside before it is replaced.
    reg.WriteInteger(QStringLiteral("n"), 6);
    reg.Flush();
    // the old file is kept whole beside the new one
    const QStringList aside = QDir(dir.Path()).entryList({QStringLiteral("reg.kreg.damaged-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadAll(dir.File(aside[0])), damaged);
    // The new file holds just what was understood, so it opens without the damage mark.
    EXPECT_FALSE(KRegistryStore::OpenFile(file)->Damaged());
    // only once
    reg.WriteInteger(QStringLiteral("n"), 7);
    reg.Flush();
    EXPECT_EQ(QDir(dir.Path()).entryList({QStringLiteral("reg.kreg.damaged-*")}).size(), 1);

    // a file of something else entirely is not overwritten unseen either
    const QString foreign = dir.File(QStringLiteral("foreign.kreg"));
    WriteAll(foreign, "[Section]\nkey=value\n");
    // Text without the expected first line counts as damaged, not as an empty registry.
    auto f = KRegistryStore::OpenFile(foreign);
    EXPECT_TRUE(f->Damaged());
}

TEST(Registry, FailedWriteRaisesAndKeepsTheChanges) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("sub/reg.kreg"));
    // mkpath creates reg.kreg itself as a folder, so writing a file of that name has to fail.
    ASSERT_TRUE(QDir().mkpath(file));  // a folder where the file should be
    auto store = KRegistryStore::OpenFile(file);
    KRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\X"), true));
    reg.WriteString(QStringLiteral("v"), QStringLiteral("1"));
    EXPECT_THROW(reg.Flush(), ERegistryException);
    // The modified flag must survive the failure, because it is what lets a later Flush try again.
    EXPECT_TRUE(store->Modified());
    // Removes only the folder reg.kreg and leaves its parent sub. The next Flush then succeeds
    // with no new change made in between.
    ASSERT_TRUE(QDir(file).removeRecursively());
    reg.Flush();
    EXPECT_TRUE(ReadAll(file).contains("S v=1"));
}

// Kills a process that rewrites the file as fast as it can, at moments spread over one
// generation; every time, the file left behind must be one whole generation.
TEST(Registry, KilledWriterLeavesAWholeFile) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("crash.kreg"));
    // The writer program has to lie in the same folder as this test program.
    const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/klr_lib_registry_writer");
    ASSERT_TRUE(QFile::exists(writer)) << qPrintable(writer);
    const int values = 20000;
    const int rounds = 10;
    // Waits for a full line and then drains all that are ready, so the result is the newest
    // generation announced. Gives 0 when nothing arrives within 30 seconds or the process ends,
    // which fails the caller's check and avoids a hang.
    auto nextGeneration = [](QProcess& p) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(30000)) return 0;
        int gen = 0;
        while (p.canReadLine()) gen = p.readLine().trimmed().toInt();
        return gen;
    };
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess p;
        p.start(writer, {file, QString::number(values)});
        ASSERT_TRUE(p.waitForStarted());
        // The first generation is waited for outside the timing, so that process start-up does not
        // stretch the measured period.
        ASSERT_GT(nextGeneration(p), 0);
        QElapsedTimer t;
        t.start();
        ASSERT_GT(nextGeneration(p), 0);
        const qint64 period = t.nsecsElapsed();
        // right after a generation: sleep a growing part of one period, then kill
        ASSERT_GT(nextGeneration(p), 0);
        // Nanoseconds become microseconds first, then the round picks the share. With a period of
        // 50 ms, round 3 sleeps 50000 * 3 / 10 = 15000 microseconds; round 0 does not sleep and
        // round 9 waits nine tenths.
        QThread::usleep((unsigned long)(period / 1000 * round / rounds));
        p.kill();
        // The process must be gone before the file is opened, or it could still be replacing it
        // during the check.
        p.waitForFinished();

        auto store = KRegistryStore::OpenFile(file);
        EXPECT_FALSE(store->Damaged());
        KRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Crash"), false));
        const int gen = reg.ReadInteger(QStringLiteral("gen"));
        EXPECT_GE(gen, 1);
        // The extra one is the value gen itself, so 20001 names are expected.
        ASSERT_EQ(reg.GetValueNames().size(), values + 1);
        // Counts the differences so that a file mixed from two generations gives one failure and
        // not thousands.
        int mismatched = 0;
        for (int i = 0; i < values; ++i)
            if (reg.ReadString(QStringLiteral("v%1").arg(i)) != QString::number(gen)) ++mismatched;
        EXPECT_EQ(mismatched, 0);
    }
}

TEST(Registry, WorkerThreadReadsWhileTheMainThreadWrites) {
    auto store = KRegistryStore::InMemory();
    {
        KRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Shared"), true));
        reg.WriteString(QStringLiteral("a"), QStringLiteral("0"));
        reg.WriteString(QStringLiteral("b"), QStringLiteral("0"));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, bad{0};
    std::thread worker([&] {
        // Each thread has a handle of its own, as the current key belongs to the handle. Only the
        // store is shared.
        KRegistry reg(store);
        while (!stop.load()) {
            if (!reg.OpenKey(QStringLiteral("\\Software\\Shared"), false)) continue;  // between delete and create
            const QString a = reg.ReadString(QStringLiteral("a"));
            bool ok = false;
            a.toInt(&ok);
            // An empty text is allowed, because the key can be deleted between opening and
            // reading, or be created again before a is written. Anything else must be a whole
            // number.
            if (!a.isEmpty() && !ok) ++bad;
            // The results do not matter. The calls walk the lists of values and subkeys while the
            // other thread changes them.
            reg.GetValueNames();
            reg.GetKeyNames();
            ++reads;
        }
    });
    // The writes start once the worker has read: on a loaded machine it could otherwise first run
    // after the last write, which deletes the key, and never read at all
    while (reads.load() == 0) std::this_thread::yield();
    KRegistry reg(store);
    // The remainders keep the key to at most 50 k values and 20 children, so existing names are
    // overwritten again and again. Every 500th round deletes the key, the last time at 3000.
    for (int i = 1; i <= 3000; ++i) {
        // Opening with create brings the key back after a deletion, and the absolute path is
        // needed because the handle still has the former key open.
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Shared"), true));
        reg.WriteString(QStringLiteral("a"), QString::number(i));
        reg.WriteString(QStringLiteral("k%1").arg(i % 50), QString::number(i));
        reg.CreateKey(QStringLiteral("child%1").arg(i % 20));
        if (i % 500 == 0) {
            ASSERT_TRUE(reg.DeleteKey(QStringLiteral("\\Software\\Shared")));
        }
    }
    // Must come before join, since the worker loops until it sees the flag.
    stop = true;
    worker.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(reads.load(), 0);
}
