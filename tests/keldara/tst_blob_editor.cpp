// The BLOB viewer frame, the BLOB editor window and the SQL trace window offscreen: image type
// detection on fixtures made here, the extension table, the size texts, hex insert and
// overwrite, byte-exact reading and writing of values on a dataset in memory, HTML shown
// offline, events from worker threads, and the trace rules with masked entries and files.
#include <thread>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTreeWidget>

#include <sys/stat.h>

#include "DataFrameFakes.h"
#include "ShellFixture.h"
#include "fEditBLOB.h"
#include "fEditBLOBFrame.h"
#include "fMessage.h"
#include "fSQLTrace.h"
#include "uBLOBImages.h"
#include "uHexEditor.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_Session.h"
#include "uSyntaxEditor.h"

using namespace dftest;

namespace {

// ---- fixtures ----

QByteArray Encoded(const char* format, QImage::Format pixelFormat = QImage::Format_RGB32) {
    // A small one-colour picture is enough, since only the type bytes and the ability to decode
    // matter. The pixel format can be chosen because the icon case asks for one with alpha.
    QImage image(8, 6, pixelFormat);
    image.fill(QColor(10, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A failed write is reported but doesn't stop the function, so the caller then goes on with
    // whatever bytes there are.
    EXPECT_TRUE(writer.write(image)) << format << " " << writer.errorString().toStdString();
    return bytes;
}

// The argument is the one digit that varies: '7' gives "GIF87a" and '9' gives "GIF89a".
QByteArray Gif(char version) {
    // A 1x1 GIF: header, screen, colour table, image descriptor, minimal LZW data, trailer
    QByteArray g("GIF8");
    g += version;
    g += 'a';
    // The length is passed explicitly, here and below, because the data contains zero bytes;
    // without it the QByteArray would end at the first one.
    g += QByteArray("\x01\x00\x01\x00\x80\x00\x00", 7);
    g += QByteArray("\xFF\x00\x00\x00\x00\x00", 6);
    g += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    g += QByteArray("\x02\x02\x44\x01\x00", 5);
    g += ';';
    return g;
}

// A 2x2 PCX of 8-bit, one plane, palette at the end; run-length coded rows
QByteArray Pcx() {
    // The PCX header has a fixed size of 128 bytes. Fields not set below stay zero, among them
    // xmin and ymin, so an xmax and ymax of 1 mean two pixels each way.
    QByteArray h(128, '\0');
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    h[8] = 1;   // xmax
    h[10] = 1;  // ymax
    h[65] = 1;
    h[66] = 2;  // bytes per line
    QByteArray data = h;
    // A byte with its two top bits set is a run: 0xC2 is 0xC0 plus a count of 2, and the next byte
    // is the colour. Values below 0xC0, as in the next row, stand for themselves.
    data += QByteArray("\xC2\x01", 2);  // row 0: two of colour 1
    data += QByteArray("\x02\x03", 2);  // row 1: 2, 3
    // The marker byte that has to stand directly before the 768 palette bytes at the end of the
    // file.
    data += char(0x0C);
    QByteArray pal(768, '\0');
    // Colour n starts at 3 * n in the order red, green, blue. Index 3 is thus the red of colour 1,
    // 7 the green of colour 2 and 11 the blue of colour 3.
    pal[3] = char(255);                  // 1 red
    pal[7] = char(255);                  // 2 green
    pal[11] = char(255);                 // 3 blue
    data += pal;
    return data;
}

// A 2x1 Photoshop RGB image, raw
QByteArray Psd() {
    QByteArray d("8BPS");
    d += QByteArray("\x00\x01", 2);
    d += QByteArray(6, '\0');
    d += QByteArray("\x00\x03", 2);              // channels
    d += QByteArray("\x00\x00\x00\x01", 4);      // height
    d += QByteArray("\x00\x00\x00\x02", 4);      // width
    d += QByteArray("\x00\x08\x00\x03", 4);      // depth 8, RGB
    d += QByteArray(12, '\0');                   // three empty sections
    d += QByteArray("\x00\x00", 2);              // raw
    // The planes follow one another instead of being mixed per pixel: red is FF 00 and green is 00
    // FF, so the left pixel is red and the right one green.
    d += QByteArray("\xFF\x00" "\x00\xFF" "\x00\x00", 6);  // R, G, B planes
    return d;
}

// Each byte value stands at the index equal to it. The zero byte and the sequences that are not
// valid UTF-8 show up any conversion through text on the way.
QByteArray AllBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i) b += char(i);
    return b;
}

// ---- image types ----

TEST(BLOBImages, DetectionFollowsTheTableOnTheFirstBytes) {
    const QByteArray jpeg = Encoded("jpeg");
    QByteArray exif = jpeg;
    // Only the fourth byte differs from the JPEG that is recognised, which shows that detection
    // looks at that byte too.
    exif[3] = char(0xE1);
    const struct {
        const char* name;
        QByteArray bytes;
        int type;
    } cases[] = {
        {"BMP", Encoded("bmp"), bitBitmap},
        {"PNG", Encoded("png"), bitPNG},
        {"JPEG JFIF", jpeg, bitJPEG},
        {"JPEG starting FF D8 FF E1", exif, bitNone},
        {"ICO", Encoded("ico", QImage::Format_ARGB32), bitIcon},
        {"GIF87a", Gif('7'), bitGIF},
        {"GIF89a", Gif('9'), bitGIF},
        {"GIF88a is no GIF", QByteArray("GIF88a") + QByteArray(20, '\0'), bitNone},
        {"TIFF little-endian", QByteArray("II\x2A\x00", 4), bitTIFF},
        {"TIFF big-endian", QByteArray("MM\x00\x2A", 4), bitTIFF},
        {"PCX", Pcx(), bitPCX},
        {"Photoshop", Psd(), bitPhotoshop},
        {"an 8 the Photoshop decoder refuses", QByteArray("8BPX\x00\x01", 6) + QByteArray(30, '\0'), bitNone},
        {"metafile", QByteArray("\xD7\xCD\xC6\x9A\x00\x00", 6), bitMetafile},
        {"empty", QByteArray(), bitNone},
        {"text", QByteArray("hello world"), bitNone},
    };
    // Every case is checked even after a failure, and the name in the message tells which one it
    // was.
    for (const auto& c : cases) EXPECT_EQ(BLOB_DetectImageType(c.bytes), c.type) << c.name;
    // A missing TIFF writer counts as a failure and not as a skip, so an incomplete installation
    // is noticed.
    if (QImageWriter::supportedImageFormats().contains("tiff"))
        EXPECT_EQ(BLOB_DetectImageType(Encoded("tiff")), bitTIFF);
    else
        ADD_FAILURE() << "no TIFF writer: qt6-image-formats-plugins is missing";
}

// Upper and lower case are treated alike and only the last extension counts: "a.png.txt" gives -1.
// The plain numbers pin the order of the types, which the list of names has to follow, with
// Photoshop at index 8.
TEST(BLOBImages, ExtensionTable) {
    const struct {
        const char* file;
        int type;
    } cases[] = {{"a.bmp", 0},  {"a.ICO", 1},  {"a.wmf", 2},  {"a.Emf", 2},  {"a.jpg", 3}, {"a.JPEG", 3}, {"a.png", 4},
                 {"a.gif", 5},  {"a.tif", 6},  {"a.tiff", 6}, {"a.pcx", 7},  {"a.psd", 8}, {"a.PDD", 8},  {"a.jpe", -1},
                 {"noext", -1}, {"a.png.txt", -1}};
    for (const auto& c : cases) EXPECT_EQ(BLOB_ImageTypeFromExtension(QString::fromLatin1(c.file)), c.type) << c.file;
    EXPECT_EQ(BLOB_ImageTypeNames().size(), BLOB_IMAGE_TYPE_COUNT);
    EXPECT_EQ(BLOB_ImageTypeNames().at(8), QStringLiteral("Photoshop (PSD, PDD)"));
}

TEST(BLOBImages, OwnDecodersReadPcxAndPhotoshopAndRefuseTruncatedData) {
    // The bytes are taken by value because QBuffer needs an array it may modify, and the copy
    // lives until decoding is done.
    auto decode = [](int type, QByteArray bytes, QString* error) {
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        return BLOB_DecodeImage(type, &b, error);
    };
    QString error;
    const QImage pcx = decode(bitPCX, Pcx(), &error);
    ASSERT_FALSE(pcx.isNull()) << error.toStdString();
    EXPECT_EQ(pcx.size(), QSize(2, 2));
    // Row 0 is the run of two pixels in colour 1, so its second pixel is red as well. Row 1 holds
    // colours 2 and 3, green and blue.
    EXPECT_EQ(pcx.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(pcx.pixel(0, 1), qRgb(0, 255, 0));
    EXPECT_EQ(pcx.pixel(1, 1), qRgb(0, 0, 255));
    const QImage psd = decode(bitPhotoshop, Psd(), &error);
    ASSERT_FALSE(psd.isNull()) << error.toStdString();
    EXPECT_EQ(psd.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(psd.pixel(1, 0), qRgb(0, 255, 0));
    // 140 bytes are the 128 of the header, 4 of pixel data, the marker and only 7 of the 768
    // palette bytes, so the cut falls inside the palette.
    EXPECT_TRUE(decode(bitPCX, Pcx().left(140), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    // The first 40 bytes of this file end right after the compression word, so all six bytes of
    // the colour planes are missing.
    EXPECT_TRUE(decode(bitPhotoshop, Psd().left(40), &error).isNull());
    EXPECT_TRUE(decode(bitMetafile, QByteArray("\xD7\xCD\xC6\x9A", 4), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(decode(bitGIF, Gif('9'), &error).isNull()) << error.toStdString();
}

TEST(BLOBSize, TextsInKbAndMbWithTheLocalesSeparator) {
    // A default-constructed QLocale is the current default; it is put back at the end so that
    // other tests don't inherit the German one.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(EDITBLOB_SizeText(2048), QStringLiteral("Size: 2,00 Kb (2048 bytes)"));
    EXPECT_EQ(EDITBLOB_SizeText(2 * 1024 * 1024), QStringLiteral("Size: 2,00 Mb (2097152 bytes)"));
    // 1050 Kb is still shown in Kb, and without a thousands separator. One Kb more switches to Mb:
    // 1076224 / 1048576 is about 1.026, shown as 1,03.
    EXPECT_EQ(EDITBLOB_SizeText(1050 * 1024), QStringLiteral("Size: 1050,00 Kb (1075200 bytes)"));
    EXPECT_EQ(EDITBLOB_SizeText(1051 * 1024), QStringLiteral("Size: 1,03 Mb (1076224 bytes)"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(EDITBLOB_SizeText(0), QStringLiteral("Size: 0.00 Kb (0 bytes)"));
    QLocale::setDefault(before);
}

// ---- the hex editor ----

TEST(HexEditor, OverwriteInsertAndTheFixedLengthRule) {
    // Starts in overwrite mode, and the steps build on each other: each expected value follows
    // from the bytes and the cursor that the previous step left behind.
    THexEditor hex;
    hex.resize(600, 300);
    hex.SetData(QByteArray("\x00\x11\x22", 3));
    // Overwrite: two digits replace one byte
    QTest::keyClicks(&hex, QStringLiteral("ab"));
    EXPECT_EQ(hex.Data(), QByteArray("\xAB\x11\x22", 3));
    EXPECT_TRUE(hex.Modified());
    EXPECT_TRUE(hex.IsChanged(0));
    EXPECT_FALSE(hex.IsChanged(1));
    // Insert: a new byte before the cursor's
    QTest::keyClick(&hex, Qt::Key_Insert);
    EXPECT_TRUE(hex.InsertMode());
    // The two digits typed before moved the cursor to the second byte, so 7F lands between AB and
    // 11.
    QTest::keyClicks(&hex, QStringLiteral("7f"));
    EXPECT_EQ(hex.Data(), QByteArray("\xAB\x7F\x11\x22", 4));
    // Typing at the end appends
    hex.SetPosition(4);
    QTest::keyClicks(&hex, QStringLiteral("C"));
    EXPECT_EQ(hex.Data().size(), 5);
    // A single digit typed at the end already makes a whole byte: it becomes the high half and the
    // low half is zero, so C gives C0. Backspace then removes the complete byte.
    EXPECT_EQ(uchar(hex.Data().at(4)), 0xC0);
    QTest::keyClick(&hex, Qt::Key_Backspace);
    EXPECT_EQ(hex.Data(), QByteArray("\xAB\x7F\x11\x22", 4));
    // Without insertion allowed only overwriting remains, also at the end
    hex.SetAllowInsertMode(false);
    // Forbidding insertion also ends an insert mode that is switched on at that moment.
    EXPECT_FALSE(hex.InsertMode());
    hex.SetPosition(4);
    QTest::keyClicks(&hex, QStringLiteral("12"));
    // Position 4 is behind the last of the four bytes. With nothing there to overwrite, the digits
    // are ignored.
    EXPECT_EQ(hex.Data().size(), 4);
    hex.SetPosition(3);
    QTest::keyClicks(&hex, QStringLiteral("12"));
    EXPECT_EQ(hex.Data(), QByteArray("\xAB\x7F\x11\x12", 4));
    EXPECT_EQ(THexEditor::OffsetText(0x1230), QStringLiteral("0x00001230"));
}

// ---- frame and window on a dataset in memory ----

// The memory dataset with the field answers the viewer asks for; "FIXED" is fixed-length binary
class TBlobDataset : public TMemDataset {
public:
    // These overrides pass each question on to the dataset's own field object, so the viewer sees
    // exactly the types and null states that the table in memory defines.
    QString GetFieldName(int i) override { return GetDataSet()->Field(i)->FieldName(); }
    TFieldType GetFieldType(int i) override { return GetDataSet()->Field(i)->DataType(); }
    bool FieldIsBlob(const QString& name) override { return GetDataSet()->FieldByName(name)->IsBlob(); }
    bool FieldIsNull(int i) override { return GetDataSet()->Field(i)->IsNull(); }
    int GetFieldIndex(const QString& name) override { return GetDataSet()->FieldByName(name)->Index(); }
};

// Resets the shared table and fills it anew, so that edits made by one test don't reach the next.
// In Rows[r][c] column 1 is NOTE and column 2 is DATA.
void BlobTable() {
    ResetTable();
    TMemTable& t = Table();
    t.Columns = {KFieldDef(QStringLiteral("ID"), ftInteger), KFieldDef(QStringLiteral("NOTE"), ftMemo),
                 KFieldDef(QStringLiteral("DATA"), ftBlob), KFieldDef(QStringLiteral("DB_KEY"), ftBlob),
                 KFieldDef(QStringLiteral("FIXED"), ftBytes, 4)};
    // The rows differ on purpose: text with binary data, a GIF with an empty FIXED value, a row of
    // NULLs, and a row whose NOTE and DATA are empty but not NULL.
    t.Rows = {{1, QStringLiteral("first text ünï"), AllBytes(), QByteArray("k"), QByteArray("\x01\x02\x03\x04", 4)},
              {2, QStringLiteral("second"), Gif('9'), QByteArray("k"), QByteArray()},
              {3, QVariant(), QVariant(), QVariant(), QVariant()},
              {4, QString(), QByteArray(), QVariant(), QVariant()}};
}

class BLOBFrame : public ShellTest {
protected:
    // The prompter is installed before the frame is made, and the last step gives it a handler
    // with empty file names, so that no dialog waits for a user.
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        SetPrompter(&prompter);
        BlobTable();
        dataset = std::make_unique<TBlobDataset>();
        dataset->SetRequestLive(true);
        dataset->Open();
        frame.reset(KLR_CreateForm<TfrmEditBLOBFrame>(nullptr));
        frame->resize(640, 400);
        Files(QString(), QString());
    }
    // The handler goes first because it refers to this fixture. The frame goes before the dataset
    // it is bound to.
    void TearDown() override {
        prompter.SetHandler(nullptr);
        frame.reset();
        dataset.reset();
        SetPrompter(nullptr);
        ShellTest::TearDown();
    }
    // Choosing the dataset and the column comes before Load(), which reads the value of the
    // current row into the frame.
    void Show(const char* column) {
        frame->SetDataset(dataset.get());
        frame->SetColumn(QLatin1String(column));
        frame->Load();
    }
    // Answers file dialogs with the names given; the message window's texts are collected
    void Files(const QString& open, const QString& save) {
        // The names are captured by value, as the handler outlives this call. A later call
        // replaces the handler but keeps the messages collected so far.
        prompter.SetHandler([this, open, save](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = mrOk;
            if (r.kind == KPromptRequest::OpenFile) a.value = open;
            if (r.kind == KPromptRequest::SaveFile) a.value = save;
            // Message texts can arrive in two ways, as a plain message request or as the program's
            // own message window; both end up in the same list.
            if (r.kind == KPromptRequest::Message) messages << r.text;
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) messages << m->RowsText();
            return a;
        });
    }
    QStringList Messages() const { return messages; }
    QStringList messages;
    std::unique_ptr<TBlobDataset> dataset;
    std::unique_ptr<TfrmEditBLOBFrame> frame;
};

TEST_F(BLOBFrame, PageByFieldTypeAndValueBytesReadExactly) {
    Show("NOTE");
    EXPECT_EQ(frame->CurrentPage(), TfrmEditBLOBFrame::pgText);
    EXPECT_EQ(frame->edAsText->toPlainText(), QStringLiteral("first text ünï"));
    EXPECT_FALSE(frame->isHidden());
    Show("DATA");
    // The field types decide here: the memo opened as text, while the BLOB, whose bytes match no
    // image type, opens as hex.
    EXPECT_EQ(frame->CurrentPage(), TfrmEditBLOBFrame::pgHex);
    EXPECT_EQ(frame->edAsHex->Data(), AllBytes());
    EXPECT_EQ(frame->GetSize(), 256);
    EXPECT_FALSE(frame->GetModified());
}

TEST_F(BLOBFrame, Gif89aOpensOnTheImagePageWhateverTypeWasChosen) {
    Show("DATA");
    frame->SetCurrentPage(TfrmEditBLOBFrame::pgImage);
    // A wrong type is chosen on purpose. Loading the GIF in the next row has to replace it with
    // the detected one and must not try to decode the GIF as a JPEG.
    frame->cbImageType->setCurrentIndex(bitJPEG);
    dataset->Next();
    frame->Load();
    EXPECT_EQ(frame->CurrentPage(), TfrmEditBLOBFrame::pgImage);
    EXPECT_EQ(frame->cbImageType->currentIndex(), bitGIF);
    ASSERT_NE(frame->edAsImage->pixmap().toImage().size(), QSize(0, 0));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    // Back to a value that is no image: the hex page
    dataset->Prior();
    frame->Load();
    EXPECT_EQ(frame->CurrentPage(), TfrmEditBLOBFrame::pgHex);
}

TEST_F(BLOBFrame, TextEditSavedAsUtf8AndBinaryHexEditRoundTripsEveryByte) {
    Show("NOTE");
    // The umlaut and the euro sign take two and three bytes in UTF-8, so a wrong encoding would
    // change the text that is read back.
    frame->edAsText->setPlainText(QStringLiteral("changed ü\n€"));
    EXPECT_TRUE(frame->GetModified());
    frame->Save();
    EXPECT_EQ(Table().Rows[0][1].toString(), QStringLiteral("changed ü\n€"));

    Show("DATA");
    frame->edAsHex->SetPosition(0);
    frame->edAsHex->setFocus();
    QTest::keyClicks(frame->edAsHex, QStringLiteral("ff"));
    frame->Save();
    // Typing "ff" at position 0 replaces only the first byte, 00, with FF. The other 255 must come
    // back unchanged.
    QByteArray expected = AllBytes();
    expected[0] = char(0xFF);
    EXPECT_EQ(Table().Rows[0][2].toByteArray(), expected);
    EXPECT_EQ(dataset->GetDataSet()->FieldByName(QStringLiteral("DATA"))->AsBytes(), expected);
}

TEST_F(BLOBFrame, CancelReloadsTheStoredValue) {
    Show("NOTE");
    frame->edAsText->setPlainText(QStringLiteral("typed"));
    EXPECT_TRUE(frame->GetModified());
    // Loading again is what cancels an edit: it drops the typed text and clears the modified
    // state, so the Save() below leaves the stored value as it was.
    frame->Load();
    EXPECT_FALSE(frame->GetModified());
    EXPECT_EQ(frame->edAsText->toPlainText(), QStringLiteral("first text ünï"));
    frame->Save();
    EXPECT_EQ(Table().Rows[0][1].toString(), QStringLiteral("first text ünï"));
}

// The first row holds four bytes, which fill the field, so only overwriting is allowed. The second
// row's value is empty, and insertion must be possible to enter anything at all.
TEST_F(BLOBFrame, FixedLengthFieldInsertsOnlyWhenEmpty) {
    Show("FIXED");
    EXPECT_FALSE(frame->edAsHex->AllowInsertMode());
    dataset->Next();
    frame->Load();
    EXPECT_TRUE(frame->edAsHex->AllowInsertMode());
}

TEST_F(BLOBFrame, NullAndEmptyValues) {
    // Two steps lead from the first row to the third, the one with NULL in DATA.
    dataset->Next();
    dataset->Next();
    Show("DATA");
    EXPECT_EQ(frame->GetSize(), 0);
    EXPECT_TRUE(frame->edAsHex->Data().isEmpty());
    frame->SetCurrentPage(TfrmEditBLOBFrame::pgImage);
    frame->cbImageType->setCurrentIndex(bitPNG);
    frame->cbImageTypeChange();
    EXPECT_TRUE(Messages().isEmpty()) << "a NULL value shows an empty image";
    frame->Save();  // nothing changed: nothing posted
    // An invalid QVariant is how the table holds NULL. Saving must not turn it into an empty
    // value, which would be a different thing.
    EXPECT_FALSE(Table().Rows[2][2].isValid());
    dataset->Next();
    Show("NOTE");
    EXPECT_EQ(frame->edAsText->toPlainText(), QString());
}

TEST_F(BLOBFrame, TruncatedPngShowsTheMessageAndLeavesTheValue) {
    const QByteArray png = Encoded("png");
    // Half the file still starts with the PNG signature, so the type is detected and the image
    // page opens; only the decoding fails.
    Table().Rows[0][2] = png.left(png.size() / 2);
    // Closing and opening makes the dataset read the rows again after the table was changed behind
    // its back.
    dataset->Close();
    dataset->Open();
    Show("DATA");
    EXPECT_EQ(frame->CurrentPage(), TfrmEditBLOBFrame::pgImage);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().at(0).startsWith(QStringLiteral("Graphic format invalid, error message: \n")))
        << Messages().at(0).toStdString();
    EXPECT_TRUE(frame->edAsImage->pixmap().isNull());
    frame->Save();
    EXPECT_EQ(Table().Rows[0][2].toByteArray(), png.left(png.size() / 2));
}

TEST_F(BLOBFrame, FileErrorsAreClearAndChangeNothing) {
    Show("DATA");
    // Neither path can be opened: one folder doesn't exist, and under /proc no new file can be
    // created, whatever rights the user has.
    Files(QStringLiteral("/nonexistent/folder/in.bin"), QStringLiteral("/proc/no-such-folder/out.bin"));
    frame->LoadFromFile();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().at(0).contains(QStringLiteral("in.bin"))) << Messages().at(0).toStdString();
    EXPECT_FALSE(frame->GetModified());
    EXPECT_EQ(frame->edAsHex->Data(), AllBytes());
    frame->SaveToFile();
    // The messages add up over the whole test, so the counts 1, 2 and 3 show that each failed
    // action reports exactly once.
    ASSERT_EQ(Messages().size(), 2);
    EXPECT_TRUE(Messages().at(1).startsWith(QStringLiteral("Cannot write file"))) << Messages().at(1).toStdString();
    // OLE: nothing to load here
    frame->SetCurrentPage(TfrmEditBLOBFrame::pgOLE);
    EXPECT_FALSE(frame->textNoValidOLE->isHidden());
    frame->LoadFromFile();
    ASSERT_EQ(Messages().size(), 3);
    EXPECT_TRUE(Messages().at(2).startsWith(QStringLiteral("Unable to load OLE object, error message: \n")));
    // After all three failures the frame still holds the value it loaded at the start.
    EXPECT_EQ(frame->Value(), AllBytes());
}

TEST_F(BLOBFrame, LoadAndSaveFilesByteForByte) {
    klrtest::TempDir dir(false);
    const QString in = QDir(dir.Path()).filePath(QStringLiteral("in.bin"));
    const QString out = QDir(dir.Path()).filePath(QStringLiteral("out.bin"));
    QByteArray data = AllBytes() + AllBytes();
    {
        // The inner block closes the file, which writes out buffered data before the frame reads
        // it.
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    Show("DATA");
    Files(in, out);
    frame->LoadFromFile();
    EXPECT_TRUE(frame->GetModified());
    // Exporting before Save() shows that the file gets the value held in the frame, not the one
    // still stored in the dataset.
    frame->SaveToFile();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), data);
    frame->Save();
    EXPECT_EQ(Table().Rows[0][2].toByteArray(), data);
}

TEST_F(BLOBFrame, HtmlIsWrappedAndShownWithoutScriptsOrRemoteFetches) {
    // The script would add the word "ran" if it were executed, and the image address would be
    // requested if remote content were allowed. Both are checked below.
    Table().Rows[0][1] = QStringLiteral("<b>bold</b> <script>document.write('ran')</script><img src=\"http://example.invalid/x.png\">");
    dataset->Close();
    dataset->Open();
    Show("NOTE");
    frame->SetCurrentPage(TfrmEditBLOBFrame::pgHTML);
    ASSERT_NE(frame->browser, nullptr);
    QFile f(frame->HTMLFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_TRUE(written.startsWith("<HTML>"));
    EXPECT_TRUE(written.endsWith("</HTML>"));
    EXPECT_TRUE(QFileInfo(frame->HTMLFileName()).fileName().startsWith(QStringLiteral("klr")));
    const QString shown = frame->browser->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("bold")));
    EXPECT_FALSE(shown.contains(QStringLiteral("ran")));
    QStringList blocked = frame->BlockedResources();
    // The browser may ask for the same image more than once while laying out the page, so only the
    // distinct addresses are compared.
    blocked.removeDuplicates();
    EXPECT_EQ(blocked, QStringList{QStringLiteral("http://example.invalid/x.png")});
    // A value with its own tag is not wrapped again; the folder goes with the frame
    Table().Rows[1][1] = QStringLiteral("<html><body>own</body></html>");
    dataset->Close();
    dataset->Open();
    dataset->Next();
    frame->Load();
    QFile g(frame->HTMLFileName());
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("<html><body>own</body></html>"));
    // The folder's name has to be taken before the frame is destroyed, as it can't be asked for
    // afterwards.
    const QString folder = QFileInfo(frame->HTMLFileName()).absolutePath();
    frame.reset();
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(BLOBFrame, StretchImageIsRemembered) {
    frame->cbAsImageStretch->setChecked(true);
    // The setting has to survive the frame's destruction, so a second frame is created and must
    // show it in the check box and also apply it to the image.
    frame.reset();
    frame.reset(KLR_CreateForm<TfrmEditBLOBFrame>(nullptr));
    EXPECT_TRUE(frame->cbAsImageStretch->isChecked());
    EXPECT_TRUE(frame->edAsImage->hasScaledContents());
}

// ---- the window ----

class BLOBWindow : public BLOBFrame {
protected:
    void SetUp() override {
        BLOBFrame::SetUp();
        frame.reset();
        RegisterDataConnectivity();
        connection.reset(KLR_GetConnection(ctMSSQL));
        connection->SetDatabaseName(QStringLiteral("blobs.db"));
        session = std::make_unique<TKLR_Session>(connection.get());
        connection->Connect();
    }
    // Goes in the reverse order of use: window, dataset, session, connection. A window that is
    // already gone leaves the QPointer null, and deleting that is harmless.
    void TearDown() override {
        delete window.data();
        blobs.reset();
        session.reset();
        connection.reset();
        BLOBFrame::TearDown();
    }
    // A live dataset with BLOB editing on the connection
    TBlobDataset* MakeDataset() {
        blobs = std::make_unique<TBlobDataset>();
        blobs->SetConnection(connection.get());
        blobs->SetRequestLive(true);
        blobs->SetBLOBEditingName(QStringLiteral("SQL Editor"));
        blobs->SetBLOBEditingEnabled(true);
        return blobs.get();
    }
    TfrmEditBLOB* Window() {
        window = KLR_CreateForm<TfrmEditBLOB>();
        window->resize(760, 480);
        window->show();
        return window;
    }
    // Flattens the tree depth first, with two spaces for each level, so that one list comparison
    // checks names, order and nesting together.
    static QStringList Tree(QTreeWidgetItem* item, int depth = 0) {
        QStringList out{QString(depth * 2, QLatin1Char(' ')) + item->text(0)};
        for (int i = 0; i < item->childCount(); ++i) out << Tree(item->child(i), depth + 1);
        return out;
    }
    QStringList Tree() const {
        QStringList out;
        for (int i = 0; i < window->tvBLOBColumns->topLevelItemCount(); ++i) out << Tree(window->tvBLOBColumns->topLevelItem(i));
        return out;
    }
    std::unique_ptr<TKLR_Connection> connection;
    std::unique_ptr<TKLR_Session> session;
    std::unique_ptr<TBlobDataset> blobs;
    QPointer<TfrmEditBLOB> window;
};

TEST_F(BLOBWindow, TreeOfSessionDatasetAndBlobColumnsWithoutDbKey) {
    // Opened before the window is created, so the window has to find a dataset that is already
    // there instead of being told about it by an event.
    MakeDataset()->Open();
    Window();
    // DB_KEY is a BLOB field too but must not be listed. FIXED, being fixed-length binary, and the
    // integer ID are missing as well.
    EXPECT_EQ(Tree(), (QStringList{QStringLiteral("blobs.db"), QStringLiteral("  SQL Editor"), QStringLiteral("    NOTE"),
                                   QStringLiteral("    DATA")}));
    // The first column was selected and shown
    EXPECT_EQ(window->Frame()->GetColumn(), QStringLiteral("NOTE"));
    EXPECT_EQ(window->statusColumn->text(), QStringLiteral("Selected column: NOTE"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("BLOB Editor: [NOTE]"));
    EXPECT_EQ(window->OpenWindowText(), QStringLiteral("BLOB Editor: Selected column: NOTE"));
    EXPECT_TRUE(window->btnPost->isEnabled());
    window->SelectColumn(blobs.get(), QStringLiteral("DATA"));
    EXPECT_EQ(window->Frame()->GetColumn(), QStringLiteral("DATA"));
    EXPECT_TRUE(window->statusSize->text().endsWith(QStringLiteral("(256 bytes)"))) << window->statusSize->text().toStdString();
}

TEST_F(BLOBWindow, EmptyWithoutDatasetsThenFollowsOpenCloseAndDisconnect) {
    Window();
    EXPECT_EQ(Tree(), QStringList{QStringLiteral("blobs.db")});
    EXPECT_FALSE(window->btnLoadFromFile->isEnabled());
    MakeDataset();
    EXPECT_TRUE(window->Listens(blobs.get()));
    blobs->Open();
    // Four lines are the session, the dataset and its two BLOB columns. After closing, the columns
    // go and two lines are left.
    EXPECT_EQ(Tree().size(), 4);
    EXPECT_FALSE(window->Frame()->isHidden());
    // Closing hides the frame behind the caption
    blobs->Close();
    EXPECT_TRUE(window->Frame()->isHidden());
    EXPECT_FALSE(window->lblNoColumn->isHidden());
    EXPECT_EQ(Tree().size(), 2);
    // A clone disconnecting changes nothing, the session's connection removes the node
    std::unique_ptr<TKLR_Connection> clone(session->CloneConnection(true));
    clone->Disconnect();
    clone.reset();
    EXPECT_EQ(Tree().size(), 2);
    connection->Disconnect();
    EXPECT_TRUE(Tree().isEmpty());
}

TEST_F(BLOBWindow, ScrollingSavesTheEditFirstThenShowsTheNewRow) {
    MakeDataset()->Open();
    Window();
    window->Frame()->edAsText->setPlainText(QStringLiteral("edited"));
    // The button must store the edit in the row it was made in before it moves on; otherwise the
    // text would be lost or written to the second row.
    window->btnNextClick();
    EXPECT_EQ(Table().Rows[0][1].toString(), QStringLiteral("edited"));
    EXPECT_EQ(window->Frame()->edAsText->toPlainText(), QStringLiteral("second"));
    // The dataset scrolled by someone else: saved by the before-scroll event
    window->Frame()->edAsText->setPlainText(QStringLiteral("again"));
    blobs->Prior();
    EXPECT_EQ(Table().Rows[1][1].toString(), QStringLiteral("again"));
    EXPECT_EQ(window->Frame()->edAsText->toPlainText(), QStringLiteral("edited"));
}

TEST_F(BLOBWindow, AnotherDatasetScrollingBindsTheFrameWithoutAColumn) {
    MakeDataset()->Open();
    Window();
    auto other = std::make_unique<TBlobDataset>();
    other->SetConnection(connection.get());
    other->SetBLOBEditingName(QStringLiteral("Table Data"));
    other->SetBLOBEditingEnabled(true);
    // Opening moves the other dataset to its first row too
    other->Open();
    // The frame follows the dataset that moved last, but no column of it was chosen, so there is
    // nothing to show and the frame stays hidden.
    EXPECT_EQ(window->Frame()->GetDataset(), other.get());
    EXPECT_TRUE(window->Frame()->isHidden());
    window->SelectColumn(blobs.get(), QStringLiteral("NOTE"));
    ASSERT_EQ(window->Frame()->GetDataset(), blobs.get());
    EXPECT_FALSE(window->Frame()->isHidden());
    window->Frame()->edAsText->setPlainText(QStringLiteral("kept"));
    // Here the frame is bound to the first dataset and has an unsaved edit, so the second
    // dataset's move forces a save into a dataset that didn't move itself.
    other->Next();
    // The edit was saved before the other dataset moved; then its value was dropped
    EXPECT_EQ(Table().Rows[0][1].toString(), QStringLiteral("kept"));
    EXPECT_EQ(window->Frame()->GetDataset(), other.get());
    EXPECT_TRUE(window->Frame()->GetColumn().isEmpty());
    EXPECT_TRUE(window->Frame()->isHidden());
    EXPECT_FALSE(window->lblNoColumn->isHidden());
    // The other dataset going: the frame lets go of it and shows the selected column again
    other.reset();
    EXPECT_EQ(window->Frame()->GetDataset(), blobs.get());
    EXPECT_EQ(window->Frame()->edAsText->toPlainText(), QStringLiteral("kept"));
}

TEST_F(BLOBWindow, EventsFromAWorkerReachTheWindowOnTheMainThread) {
    MakeDataset();
    Window();
    // The dataset's events start on the worker, while the window may only be changed on the main
    // thread. The tree grows to four lines only when the events have been handed over and
    // processed here.
    std::thread worker([&] { blobs->Open(); });
    // The worker may wait for nothing but its queue: process events until it is done
    while (Tree().size() < 4) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_EQ(window->Frame()->GetColumn(), QStringLiteral("NOTE"));
    // Freed on its thread while shown: the window lets go before it goes
    std::thread killer([&] { blobs.reset(); });
    while (window->Listens(nullptr) || Tree().size() > 1) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!killer.joinable()) break;
        if (Tree().size() == 1) break;
    }
    killer.join();
    // Only the session's node is left, and the frame must not keep a pointer to the destroyed
    // dataset.
    EXPECT_EQ(Tree(), QStringList{QStringLiteral("blobs.db")});
    EXPECT_EQ(window->Frame()->GetDataset(), nullptr);
    EXPECT_TRUE(window->Frame()->isHidden());
}

// ---- the SQL trace ----

TEST(SQLTraceRules, LinesDroppedTrimmedAndShortTextsLeftOut) {
    // The pages carry different rules: for InterBase five leading lines are dropped, for Oracle
    // the text is trimmed first, and page 2 keeps every line.
    const TSQLTracePage& ib = SQLTRACE_Page(0);
    const TSQLTracePage& my = SQLTRACE_Page(2);
    const TSQLTracePage& orcl = SQLTRACE_Page(4);
    EXPECT_STREQ(ib.Caption, "InterBase");
    EXPECT_STREQ(orcl.Caption, "Oracle");
    const struct {
        const char* name;
        const TSQLTracePage& page;
        const char* item;
        const char* entry;
    } cases[] = {
        {"five header lines dropped", ib, "h1\nh2\nh3\nh4\nh5\nSELECT 1\nFROM T", "SELECT 1\nFROM T\n"},
        {"five lines or fewer leave nothing", ib, "h1\nh2\nh3\nh4\nSELECT * FROM T", ""},
        {"six characters are not listed", my, "SELECT", ""},
        {"seven are", my, "SELECT ", "SELECT \n"},
        {"MySQL keeps every line", my, "SELECT 1\nFROM T", "SELECT 1\nFROM T\n"},
        {"Oracle trims first", orcl, "  \n  SELECT 1 FROM DUAL  \n\n", "SELECT 1 FROM DUAL\n"},
        {"Oracle short after trimming", orcl, "   abc    \n", ""},
        {"passwords masked", my, "CREATE USER 'a' IDENTIFIED BY 'se\\'cret'", "CREATE USER 'a' IDENTIFIED BY '********'\n"},
        {"InterBase passwords masked", ib, "1\n2\n3\n4\n5\nCREATE DATABASE 'x.fdb' USER 'SYSDBA' PASSWORD 'masterkey'",
         "CREATE DATABASE 'x.fdb' USER 'SYSDBA' PASSWORD '********'\n"},
    };
    // An empty expected text means that the item is not listed. The limit is seven characters:
    // "SELECT" has six and is left out, while with a trailing space it is kept and gets a line
    // break.
    for (const auto& c : cases)
        EXPECT_EQ(SQLTRACE_Entry(c.page, QString::fromUtf8(c.item)), QString::fromUtf8(c.entry)) << c.name;
}

class SQLTrace : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        trace = KLR_CreateForm<TfrmSQLTrace>();
        for (int i = 0; i < SQLTRACE_PAGE_COUNT; ++i) {
            monitors[i] = new TKLR_SQLMonitor;
            trace->SetMonitor(i, monitors[i]);
        }
    }
    void TearDown() override {
        delete trace.data();
        ShellTest::TearDown();
    }
    // Waits for at most 500 rounds of up to 10 ms, about five seconds. The count runs on from the
    // start of the test, so callers pass the running total, and the final comparison also catches
    // items handled too often.
    void WaitFor(int handled) {
        for (int i = 0; i < 500 && trace->HandledCount() < handled; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(trace->HandledCount(), handled);
    }
    // The marker text tells a file that doesn't exist from one that exists but is empty.
    static QByteArray FileOf(int page) {
        QFile f(SQLTRACE_FileName(SQLTRACE_Page(page)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
    QPointer<TfrmSQLTrace> trace;
    TKLR_SQLMonitor* monitors[SQLTRACE_PAGE_COUNT] = {};
};

TEST_F(SQLTrace, ItemsFromTwoWorkersAreHandledOnTheMainThreadInTheirOrder) {
    const int n = 200;
    // Each thread writes to one page only, so the order within a page is fixed although the two
    // threads overlap freely.
    auto fire = [&](int page, const char* tag) {
        for (int i = 0; i < n; ++i) monitors[page]->DoOnStatement(QStringLiteral("SELECT %1 FROM T%2").arg(QLatin1String(tag)).arg(i));
    };
    std::thread a([&] { fire(2, "a"); });
    std::thread b([&] { fire(3, "b"); });
    // Both workers are joined before any event is processed here. Reporting a statement therefore
    // must not wait for the main thread, or the test would hang; all 400 items are queued by then.
    a.join();
    b.join();
    WaitFor(2 * n);
    for (int page : {2, 3}) {
        const QStringList entries = trace->Entries(page);
        ASSERT_EQ(entries.size(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(entries[i], QStringLiteral("SELECT %1 FROM T%2\n").arg(QLatin1String(page == 2 ? "a" : "b")).arg(i));
    }
}

TEST_F(SQLTrace, FilesOnlyWhenCheckedHoldTheWholeListAndAreTheOwnersOnly) {
    monitors[2]->DoOnStatement(QStringLiteral("SELECT 1 FROM DUAL"));
    WaitFor(1);
    EXPECT_EQ(FileOf(2), QByteArray("<no file>"));
    // Checked only after the first item, which must still appear in the file: each write puts out
    // the whole list, not just the new entry.
    trace->WriteToFile1->setChecked(true);
    monitors[2]->DoOnStatement(QStringLiteral("SET PASSWORD = PASSWORD('hunter2')"));
    WaitFor(2);
    EXPECT_EQ(FileOf(2), QByteArray("SELECT 1 FROM DUAL\nSET PASSWORD = PASSWORD('********')\n"));
    EXPECT_FALSE(trace->Entries(2).join(QString()).contains(QStringLiteral("hunter2")));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(SQLTRACE_FileName(SQLTRACE_Page(2))).constData(), &st), 0);
    // The mask removes the file type bits and leaves the permissions. 0600 is read and write for
    // the owner and nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // An item not listed still writes the file; the other pages' files are untouched
    monitors[2]->DoOnStatement(QStringLiteral("x"));
    WaitFor(3);
    EXPECT_EQ(FileOf(2), QByteArray("SELECT 1 FROM DUAL\nSET PASSWORD = PASSWORD('********')\n"));
    EXPECT_EQ(FileOf(0), QByteArray("<no file>"));
    // Clear All of the shown page only; the file is rewritten at the next item
    trace->ShowPage(2);
    // Gives a second page an entry, so that the clearing below can be seen to affect only the page
    // shown.
    monitors[4]->DoOnStatement(QStringLiteral("SELECT 2 FROM DUAL"));
    WaitFor(4);
    trace->ClearAll1Click();
    EXPECT_TRUE(trace->Entries(2).isEmpty());
    EXPECT_EQ(trace->Entries(4).size(), 1);
    monitors[2]->DoOnStatement(QStringLiteral("SELECT 3 FROM DUAL"));
    WaitFor(5);
    // The old entries are gone from the file too, because it was written again from the cleared
    // list plus the new item.
    EXPECT_EQ(FileOf(2), QByteArray("SELECT 3 FROM DUAL\n"));
}

TEST_F(SQLTrace, SelectingAnEntryShowsItAndPagesFollowTheInstalledModules) {
    monitors[3]->DoOnStatement(QStringLiteral("SELECT name FROM sys.tables"));
    WaitFor(1);
    trace->List(3)->setCurrentRow(0);
    // The text shown is the stored entry, including the line break that was added when it was
    // listed.
    EXPECT_EQ(trace->memCommands->text(), QStringLiteral("SELECT name FROM sys.tables\n"));
    QStringList tabs;
    for (int i = 0; i < trace->pcMonitors->count(); ++i) tabs << trace->pcMonitors->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("InterBase"), QStringLiteral("Firebird"), QStringLiteral("MSSQL"),
                                 QStringLiteral("MySQL"), QStringLiteral("Oracle")}));
    // A fresh window in a plug-in folder without object modules has no monitor
    qputenv("KELDARA_PLUGIN_DIR", home->Path().toUtf8());
    // Created while the variable points to a folder without modules. The variable is removed right
    // afterwards so that it doesn't affect later tests.
    std::unique_ptr<TfrmSQLTrace> bare(KLR_CreateForm<TfrmSQLTrace>());
    qunsetenv("KELDARA_PLUGIN_DIR");
    for (int i = 0; i < SQLTRACE_PAGE_COUNT; ++i) EXPECT_EQ(bare->Monitor(i), nullptr) << i;
}

}  // namespace
