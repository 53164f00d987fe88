// The code explorer parser base, the object renamer base and the temporary file stream.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "KlrInterfaceStubs.h"
#include "uCodeExplorerParser.h"
#include "uKLR_StringList.h"
#include "uObjectRenamer.h"
#include "uTemporaryFileStream.h"

namespace {

// Lines "PROCEDURE name" are top-level items; "  VAR name" lines are children of the last one
class LineParser : public TKLR_CodeExplorerParser {
protected:
    // Splitting with SkipEmptyParts drops the leading blanks, so "  VAR X" gives the two words VAR
    // and X, and nesting comes from line order alone. A VAR before the first PROCEDURE has no
    // parent in last and is dropped, as is a line that isn't exactly two words.
    void DoParseCode() override {
        TCodeItem* last = nullptr;
        for (const QString& line : *Lines()) {
            const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (w.size() != 2) continue;
            if (w[0] == QLatin1String("PROCEDURE")) {
                last = NewCodeItem(otStoredProcedure, w[1]);
                AddItem(last);
            } else if (w[0] == QLatin1String("VAR") && last) {
                last->AddItem(NewCodeItem(otVariable, w[1]));
            }
        }
    }
};

class RenameSchema : public klrstub::Stub_IKLR_Schema {
public:
    QStringList Renamed;
    // Reads the name at the moment of the call. RenameObject below never changes its Name, so the
    // entry pairs the old name with the new one: "OLD->NEW".
    void RenamedSchemaObject(IKLR_SchemaObject* object, const QString& newName) override {
        Renamed << object->GetName() + QStringLiteral("->") + newName;
    }
};

class RenameObject : public klrstub::Stub_IKLR_SchemaObject {
public:
    // Not owned; the test points it at a schema on its own stack.
    IKLR_Schema* Schema = nullptr;
    QString Name = QStringLiteral("OLD");
    IKLR_Schema* GetSchema() override { return Schema; }
    QString GetName() override { return Name; }
};

class Renamer : public TKLR_ObjectRenamer {
public:
    bool Fail = false;
    QStringList Executed;

protected:
    void ExecuteRenameObject(IKLR_SchemaObject* object, const QString& newName) override {
        // Throws before recording, so a refused rename leaves no entry in Executed.
        if (Fail) throw Exception(QStringLiteral("rename refused by the server"));
        Executed << newName;
    }
};

}  // namespace

TEST(CodeExplorerParser, ParseCodeTwiceKeepsOnlyTheSecondOutline) {
    LineParser parser;
    KStringList first(QStringList{"PROCEDURE A", "  VAR X", "  VAR Y", "PROCEDURE B"});
    parser.ParseCode(&first);
    ASSERT_EQ(parser.GetCodeItemCount(), 2);
    EXPECT_EQ(parser.GetCodeItem(0)->Name(), QStringLiteral("A"));
    ASSERT_EQ(parser.GetCodeItem(0)->GetItemCount(), 2);
    EXPECT_EQ(parser.GetCodeItem(0)->GetItem(1)->Name(), QStringLiteral("Y"));
    EXPECT_EQ(parser.GetCodeItem(0)->GetItem(1)->ObjectType(), otVariable);
    EXPECT_EQ(parser.GetCodeItem(1)->GetItemCount(), 0);

    // Same parser, new text: a count of 1 rather than 3 shows that parsing replaces the outline
    // instead of appending to it.
    KStringList second(QStringList{"PROCEDURE C"});
    parser.ParseCode(&second);
    ASSERT_EQ(parser.GetCodeItemCount(), 1);
    EXPECT_EQ(parser.GetCodeItem(0)->Name(), QStringLiteral("C"));
    EXPECT_EQ(parser.GetCodeItem(0)->ObjectType(), otStoredProcedure);
    // C is the sole item and has no children, so index 1 and child index 0 are each the first one
    // past the end.
    EXPECT_THROW(parser.GetCodeItem(1), EListError);
    EXPECT_THROW(parser.GetCodeItem(0)->GetItem(0), EListError);

    // an item made but not added belongs to the caller
    std::unique_ptr<TCodeItem> loose(parser.NewCodeItem(otVariable, QStringLiteral("CUR")));
    EXPECT_EQ(parser.GetCodeItemCount(), 1);
}

TEST(ObjectRenamer, RenamesThenTellsTheSchema) {
    RenameSchema schema;
    RenameObject object;
    object.Schema = &schema;
    Renamer renamer;
    renamer.RenameObject(&object, QStringLiteral("NEW"));
    EXPECT_EQ(renamer.Executed, QStringList{QStringLiteral("NEW")});
    EXPECT_EQ(schema.Renamed, QStringList{QStringLiteral("OLD->NEW")});

    renamer.Fail = true;
    EXPECT_THROW(renamer.RenameObject(&object, QStringLiteral("OTHER")), Exception);
    EXPECT_EQ(schema.Renamed.size(), 1) << "a failed rename leaves the schema untouched";

    // With Fail off, the stub can't be what throws; Executed staying at one entry shows that the
    // null object is stopped before ExecuteRenameObject.
    renamer.Fail = false;
    EXPECT_THROW(renamer.RenameObject(nullptr, QStringLiteral("X")), EAssertionFailed);
    EXPECT_TRUE(renamer.Executed.size() == 1);
}

TEST(TemporaryFileStream, ContentsAndLifetime) {
    // Declared outside the block so that the path outlives the stream and can be checked after its
    // destruction.
    QString name;
    {
        TTemporaryFileStream empty;
        EXPECT_EQ(empty.Size(), 0);
        name = empty.GetFilename();
        const QFileInfo info(name);
        EXPECT_TRUE(info.exists());
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("klr")));
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    }
    EXPECT_FALSE(QFileInfo::exists(name)) << "the file is deleted with the stream";

    TTemporaryFileStream s(QByteArrayLiteral("abc"));
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Position(), 3) << "after the initial data";
    // Returns all three bytes although the position is at the end, and leaves the position at 0,
    // where the next write then starts.
    EXPECT_EQ(s.GetDataString(), QByteArrayLiteral("abc"));
    EXPECT_EQ(s.Position(), 0);
    // Overwrites from position 0 without truncating: "x" over "abc" leaves "xbc". ClearContents
    // has to come first when the new data is to be the whole content.
    s.SetDataString(QByteArrayLiteral("x"));
    EXPECT_EQ(s.GetDataString(), QByteArrayLiteral("xbc")) << "not shortened";
    s.ClearContents();
    s.SetDataString(QByteArrayLiteral("x"));
    EXPECT_EQ(s.GetDataString(), QByteArrayLiteral("x"));
    EXPECT_EQ(s.Position(), 0);

    // the stream operations act on the file
    const QByteArray blob(100000, '\x7f');
    s.ClearContents();
    EXPECT_EQ(s.Write(blob.constData(), blob.size()), blob.size());
    // Looks the size up by file name while the stream is still open, so the bytes must have
    // reached the file and not wait in a buffer.
    EXPECT_EQ(QFileInfo(s.GetFilename()).size(), blob.size());
    EXPECT_EQ(s.Seek(-10, soFromEnd), blob.size() - 10);
    // Twice the 10 bytes left after position 99990, so the read comes back short instead of
    // failing.
    char tail[20];
    EXPECT_EQ(s.Read(tail, sizeof tail), 10);
    // The read left the position at 100000; cutting the file to 5 bytes pulls it back to the new
    // end.
    s.SetSize(5);
    EXPECT_EQ(s.Position(), 5);
    EXPECT_EQ(s.GetDataString(), blob.left(5));
    EXPECT_THROW(s.Seek(-1, soFromBeginning), Exception);
}
