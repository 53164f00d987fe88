// The InterBase administration windows offscreen: the CREATE DATABASE builder and the create
// wizard's rules, the character-set items, the server login page, the register wizard with its
// options page, and the server connections frame on recorded answers of the services manager.
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizardPage>

#include "IBAdminSupport.h"
#include "fIBCreateDatabase.h"
#include "fIBDBRegAddOptionsFrame.h"
#include "fIBManServerConnectionsFrame.h"
#include "fIBManagementForm.h"
#include "fIBRegisterDB.h"
#include "fIBServerLoginFrame.h"
#include "uIBCharsetItems.h"
#include "uIBCreateDatabaseSQL.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uMangle.h"

using namespace ibadmin;

namespace {

// The starting point for the statement cases. Page size and character set are left unset, so the
// 8192 and NONE that the cases expect are the spec's own defaults. The second file starts at page
// 512001, one past the primary file's 512000 pages.
TIBCreateDatabaseSpec Basic() {
    TIBCreateDatabaseSpec s;
    s.Server = QStringLiteral("srv");
    s.Protocol = 2;
    s.PrimaryFile = QStringLiteral("C:\\db\\test.ib");
    s.UserName = QStringLiteral("SYSDBA");
    s.Password = QStringLiteral("masterkey");
    s.Length = QStringLiteral("512000");
    s.Files = {{QStringLiteral("C:\\db\\test.ib1"), QStringLiteral("512001"), QStringLiteral("512000")}};
    return s;
}

}  // namespace

// ---------------------------------------------------------------- the statement and the sizes

TEST(IBCreateDatabaseSQL, TheStatementFollowsProtocolLengthFilesQuotesAndTheAdminOption) {
    // The function changes a fresh copy of Basic(). Every text in has must then occur in the
    // statement and no text in lacks may. A fragment that spans two clauses also checks their
    // order and that nothing stands between them.
    struct Case {
        const char* name;
        std::function<void(TIBCreateDatabaseSpec&)> change;
        QStringList has, lacks;
    };
    // The protocol number decides how the server is joined to the path: 0 leaves it out, 1 gives
    // \\srv\, 2 gives srv: and 3 gives srv@. A case that sets no protocol runs with the 2 of
    // Basic().
    const Case cases[] = {
        {"tcp prefix", [](TIBCreateDatabaseSpec&) {},
         {"CREATE DATABASE 'srv:C:\\db\\test.ib' USER 'SYSDBA' PASSWORD 'masterkey' PAGE_SIZE 8192 LENGTH 512000 PAGES "
          "DEFAULT CHARACTER SET NONE FILE 'C:\\db\\test.ib1' STARTING AT PAGE 512001 LENGTH 512000 PAGES"},
         {"WITH ADMIN OPTION"}},
        {"local has no prefix", [](TIBCreateDatabaseSpec& s) { s.Protocol = 0; }, {"CREATE DATABASE 'C:\\db\\test.ib'"}, {"srv"}},
        {"netbeui", [](TIBCreateDatabaseSpec& s) { s.Protocol = 1; }, {"CREATE DATABASE '\\\\srv\\C:\\db\\test.ib'"}, {}},
        {"spx, server trimmed", [](TIBCreateDatabaseSpec& s) { s.Protocol = 3; s.Server = QStringLiteral(" srv "); },
         {"CREATE DATABASE 'srv@C:\\db\\test.ib'"}, {}},
        {"unlimited drops length and files", [](TIBCreateDatabaseSpec& s) { s.Unlimited = true; },
         {"PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE"}, {"LENGTH", "FILE", "test.ib1"}},
        {"blank length is left out", [](TIBCreateDatabaseSpec& s) { s.Length = QStringLiteral("  "); },
         {"PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE FILE"}, {"LENGTH 512000 PAGES DEFAULT"}},
        {"quotes doubled", [](TIBCreateDatabaseSpec& s) {
             // Each value becomes an SQL literal, so a single quote inside it has to be doubled or
             // the literal would end early: o'hara becomes o''hara. The file has neither start
             // page nor length, hence no STARTING clause.
             s.PrimaryFile = QStringLiteral("/db/o'hara.fdb");
             s.UserName = QStringLiteral("o'user");
             s.Password = QStringLiteral("p'w");
             s.Files = {{QStringLiteral("/db/o'hara.2"), QString(), QString()}};
         },
         {"'srv:/db/o''hara.fdb'", "USER 'o''user'", "PASSWORD 'p''w'", "DEFAULT CHARACTER SET NONE FILE '/db/o''hara.2'"}, {"STARTING"}},
        {"file without numbers, charset", [](TIBCreateDatabaseSpec& s) {
             // Start page and length are independent: 'f2' has a length of 100 and no start, so it
             // gets the LENGTH clause alone. The second entry has a start page but no name and
             // must be dropped whole, otherwise FILE '' or STARTING would show up.
             s.Files = {{QStringLiteral("f2"), QString(), QStringLiteral("100")}, {QString(), QStringLiteral("1"), QString()}};
             s.Charset = QStringLiteral("UTF8");
         },
         {"DEFAULT CHARACTER SET UTF8 FILE 'f2' LENGTH 100 PAGES"}, {"STARTING", "FILE ''"}},
        {"admin option", [](TIBCreateDatabaseSpec& s) { s.AdminOption = true; }, {"PAGES WITH ADMIN OPTION"}, {}},
        {"names for a Firebird server", [](TIBCreateDatabaseSpec& s) { s.NamesUTF8 = true; },
         {"PAGE_SIZE 8192 SET NAMES 'UTF8' LENGTH 512000 PAGES"}, {}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that a change made by one case does not reach the next.
        TIBCreateDatabaseSpec spec = Basic();
        c.change(spec);
        const QString sql = IBBuildCreateDatabaseSQL(spec);
        for (const QString& h : c.has) EXPECT_TRUE(sql.contains(h)) << c.name << ": " << sql.toStdString();
        for (const QString& l : c.lacks) EXPECT_FALSE(sql.contains(l)) << c.name << ": " << sql.toStdString();
    }
}

TEST(IBCreateDatabaseSQL, SizesSecondaryDefaultsAndMasking) {
    struct SizeCase {
        const char* length;
        int pageSize;
        const char* shown;
    };
    // Pages times page size, in whole units: 512000 pages of 8192 bytes are 4096000 Kb, shown as
    // 4000Mb. Up to 1050 Kb the text stays in Kb; 1051 Kb becomes 1Mb because the fraction is cut
    // off. 4200000000 pages do not fit a signed 32-bit number, so the arithmetic must be wider.
    // Text that is no number gives "error", while an empty length gives an empty text.
    const SizeCase sizes[] = {{"512000", 8192, "4000Mb"}, {"100", 1024, "100Kb"}, {"1050", 1024, "1050Kb"},
                              {"1051", 1024, "1Mb"},      {"4200000000", 16384, "65625000Mb"},
                              {"x1", 8192, "error"},      {"", 8192, ""}};
    for (const SizeCase& c : sizes)
        EXPECT_EQ(IBDatabaseSizeText(QString::fromLatin1(c.length), c.pageSize).toStdString(), c.shown) << c.length;

    // The first secondary file has no predecessor, so it follows the primary file: 1000 pages
    // there make it start at page 1001, and it takes over the primary's length.
    TIBSecondaryDefaults first = IBSecondaryFileDefaults(0, QStringLiteral("1000"), nullptr);
    EXPECT_EQ(first.StartPage, QStringLiteral("1001"));
    EXPECT_EQ(first.Length, QStringLiteral("1000"));
    // From the second file on, the start comes from the file before it and not from the primary:
    // 1001 + 500 = 1501.
    const TIBSecondaryFile before{QStringLiteral("a"), QStringLiteral("1001"), QStringLiteral("500")};
    EXPECT_EQ(IBSecondaryFileDefaults(1, QStringLiteral("1000"), &before).StartPage, QStringLiteral("1501"));
    // With no length on the file before, its end is unknown, so the start page is left empty
    // instead of being computed from a wrong value.
    const TIBSecondaryFile open{QStringLiteral("a"), QStringLiteral("1001"), QString()};
    EXPECT_EQ(IBSecondaryFileDefaults(1, QStringLiteral("1000"), &open).StartPage, QString()) << "no length before";
    // The index counts from 0 and the number in the extension from 1, so index 1 gives .ib2. A
    // primary file that has an extension of its own yields no suggestion at all.
    EXPECT_EQ(IBSecondaryFileName(QStringLiteral("/db/main"), 1), QStringLiteral("/db/main.ib2"));
    EXPECT_EQ(IBSecondaryFileName(QStringLiteral("/db/main.fdb"), 1), QString());
    // The extension is added when the flag is set, the path has a folder and the file has no
    // extension yet. If one of these does not hold, the name comes back unchanged.
    EXPECT_EQ(IBCompletePrimaryFile(QStringLiteral("/db/main"), true), QStringLiteral("/db/main.ib"));
    EXPECT_EQ(IBCompletePrimaryFile(QStringLiteral("main"), true), QStringLiteral("main")) << "no folder, no extension added";
    EXPECT_EQ(IBCompletePrimaryFile(QStringLiteral("/db/main"), false), QStringLiteral("/db/main"));
    EXPECT_EQ(IBCompletePrimaryFile(QStringLiteral("/db.d/main.fdb"), true), QStringLiteral("/db.d/main.fdb"));

    // The password occurs twice here, as the literal after PASSWORD and loose in the text around
    // the statement, the way a server might repeat it in an error message. Both places must be
    // masked, and the rest of the statement must stay readable.
    const QString sql = IBBuildCreateDatabaseSQL(Basic());
    const QString masked = IBMaskCreateDatabaseText(QStringLiteral("failed: ") + sql + QStringLiteral(" (masterkey)"),
                                                    QStringLiteral("masterkey"));
    EXPECT_FALSE(masked.contains(QLatin1String("masterkey"))) << masked.toStdString();
    EXPECT_TRUE(masked.contains(QLatin1String("PASSWORD '********' PAGE_SIZE"))) << masked.toStdString();
    EXPECT_TRUE(masked.endsWith(QLatin1String(" (********)"))) << masked.toStdString();
    // The literal in every form the server reads, also where the password given is not the
    // one the text holds; the password as typed and as doubled inside a literal
    struct MaskCase {
        const char* text;
        const char* password;
        const char* shown;
    };
    // The first three cases find the literal by the PASSWORD keyword, across a block comment, with
    // no space and across a line comment, although the password passed in is empty or a different
    // one. The fourth has no keyword and is found by the value: 'p''w' as a doubled literal and
    // p'w as typed. In the last one an empty password must match nothing, so the user name 'pw'
    // stays.
    const MaskCase masks[] = {
        {"CREATE DATABASE 'x.fdb' USER 'SYSDBA' PASSWORD /* c */ 'other'", "", "CREATE DATABASE 'x.fdb' USER 'SYSDBA' PASSWORD /* c */ '********'"},
        {"CREATE DATABASE 'x.fdb' PASSWORD'other' PAGE_SIZE 8192", "pw", "CREATE DATABASE 'x.fdb' PASSWORD'********' PAGE_SIZE 8192"},
        {"CREATE DATABASE 'x.fdb' PASSWORD -- c\n'other'", "", "CREATE DATABASE 'x.fdb' PASSWORD -- c\n'********'"},
        {"failed near 'p''w' and p'w", "p'w", "failed near '********' and ********"},
        {"CREATE DATABASE 'x.fdb' USER 'pw'", "", "CREATE DATABASE 'x.fdb' USER 'pw'"},
    };
    for (const MaskCase& m : masks)
        EXPECT_EQ(IBMaskCreateDatabaseText(QString::fromLatin1(m.text), QString::fromLatin1(m.password)).toStdString(), m.shown) << m.text;
}

TEST(IBCreateDatabaseSQL, TheServerVersionDecidesWhatThePagesOffer) {
    struct Case {
        TVersion version;
        const char* text;
        bool ib71, firebird, admin, page16k, unlimited;
    };
    // The last two cases share the version v75 and differ in the text alone: it is the word
    // Firebird in the text that switches on the Firebird sets and takes the admin option away. The
    // large page size stays on offer for both. For v5 even the unlimited length is missing.
    const Case cases[] = {
        {v5, "", false, false, false, false, false},
        {v6_5, "WI-V6.5.0.28", false, false, false, false, true},
        {v71, "WI-V7.1.0.131", true, false, false, false, true},
        {v75, "WI-V7.5.1.80", true, false, true, true, true},
        {v75, "LI-V3.0.11.33637 Firebird 3.0", true, true, false, true, true},
    };
    for (const Case& c : cases) {
        const TIBCreateWizardOffer o = IBCreateWizardOffer(c.version, QString::fromLatin1(c.text));
        // The version text tells the cases apart when an expectation fails, since the checks below
        // carry no message of their own.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(o.WithIB71Charsets, c.ib71);
        EXPECT_EQ(o.FirebirdCharsets, c.firebird);
        EXPECT_EQ(o.ShowAdminOption, c.admin);
        EXPECT_EQ(o.PageSizes.contains(QStringLiteral("16384")), c.page16k);
        EXPECT_EQ(o.ShowUnlimited, c.unlimited);
    }
}

TEST(IBCharsetItems, NamesNotesAndWhatAServerIsOffered) {
    // An item is a name, optionally followed by a bar and a note, such as "UTF8|Firebird".
    // IBCharsetName and IBCharsetNote take the two halves, and the note is empty when there is no
    // bar.
    const QStringList& all = IBCharsetItems();
    EXPECT_EQ(all.size(), 28 + 26);
    EXPECT_TRUE(all.contains(QStringLiteral("UTF8|Firebird")));
    EXPECT_TRUE(all.contains(QStringLiteral("ISO8859_2|IB 7.1")));
    EXPECT_TRUE(all.contains(QStringLiteral("WIN1254")));
    // The lookup compares the name before the bar and ignores case, so "utf8" finds
    // "UTF8|Firebird". An unknown or an empty name gives -1, which callers must check before using
    // it as an index.
    EXPECT_EQ(IBCharsetIndex(all, QStringLiteral("utf8")), all.indexOf(QStringLiteral("UTF8|Firebird")));
    EXPECT_EQ(IBCharsetIndex(all, QStringLiteral("KLINGON")), -1);
    EXPECT_EQ(IBCharsetIndex(all, QString()), -1);
    EXPECT_EQ(IBCharsetName(QStringLiteral("KOI8-R|IB 7.1")), QStringLiteral("KOI8-R"));
    EXPECT_EQ(IBCharsetNote(QStringLiteral("NONE")), QString());

    // With both flags off, 25 of the 54 items are left; the sets marked for IB 7.1 or Firebird
    // that are looked up here are not among them.
    const QStringList old = IBCharsetItemsFor({false, false});
    EXPECT_EQ(old.size(), 25);
    EXPECT_EQ(IBCharsetIndex(old, QStringLiteral("ISO8859_2")), -1);
    EXPECT_EQ(IBCharsetIndex(old, QStringLiteral("UTF8")), -1);
    // With both flags on, the result is not simply the whole list: ISO8859_15 and KOI8-R are held
    // back, and the Cyrillic set is offered under the spelling KOI8R.
    const QStringList firebird = IBCharsetItemsFor({true, true});
    EXPECT_NE(IBCharsetIndex(firebird, QStringLiteral("UTF8")), -1);
    EXPECT_NE(IBCharsetIndex(firebird, QStringLiteral("ISO8859_2")), -1);
    EXPECT_EQ(IBCharsetIndex(firebird, QStringLiteral("ISO8859_15")), -1);
    EXPECT_EQ(IBCharsetIndex(firebird, QStringLiteral("KOI8-R")), -1);
    EXPECT_NE(IBCharsetIndex(firebird, QStringLiteral("KOI8R")), -1);
}

// ---------------------------------------------------------------- the create wizard

class IBCreateWizard : public AdminTest {};

TEST_F(IBCreateWizard, PreparedFromTheServerAndItsVersion) {
    TIBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"), 2);
    struct Case {
        TVersion version;
        const char* text;
        bool koi8r, utf8, admin, page16k, unlimited;
    };
    // These expectations repeat the version rules of IBCreateWizardOffer at the level of the
    // window, to show that the wizard really applies them to its boxes. The server is the same for
    // each case, only version and text change.
    const Case cases[] = {{v5, "", false, false, false, false, false},
                          {v71, "WI-V7.1", true, false, false, false, true},
                          {v75, "WI-V7.5", true, false, true, true, true},
                          {v75, "LI-V3.0.11 Firebird 3.0", false, true, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TfrmIBCreateDatabase w(nullptr, s, c.version, QString::fromLatin1(c.text));
        // Server and protocol come from the registration and are locked, because the database is
        // created on the server the wizard was opened for. Protocol 2 appears as TCP/IP.
        EXPECT_EQ(w.edServer->text(), QStringLiteral("srv"));
        EXPECT_TRUE(w.edServer->isReadOnly());
        EXPECT_EQ(w.cbProtocol->currentText(), QStringLiteral("TCP/IP"));
        EXPECT_FALSE(w.cbProtocol->isEnabled());
        EXPECT_EQ(w.edUserName->text(), QStringLiteral("SYSDBA"));
        EXPECT_EQ(w.cbPageSize->currentText(), QStringLiteral("8192"));
        // findText returns -1 for a missing entry, so the comparison with 0 turns it into "is
        // offered".
        EXPECT_EQ(w.cbPageSize->findText(QStringLiteral("16384")) >= 0, c.page16k);
        EXPECT_EQ(w.edLength->text(), QStringLiteral("512000"));
        EXPECT_EQ(w.lblSize->text(), QStringLiteral("4000Mb"));
        EXPECT_EQ(w.cbCharset->currentText(), QStringLiteral("NONE"));
        EXPECT_EQ(w.cbCharset->findText(QStringLiteral("KOI8-R")) >= 0, c.koi8r);
        EXPECT_EQ(w.cbCharset->findText(QStringLiteral("UTF8")) >= 0, c.utf8);
        EXPECT_EQ(w.cbDialect->currentText(), QStringLiteral("3"));
        // The wizard is not shown in this test, so isVisible() would be false for each widget.
        // isHidden() reports whether the widget itself was hidden, which is what the wizard
        // decides.
        EXPECT_EQ(!w.chkAdminOption->isHidden(), c.admin);
        EXPECT_EQ(!w.lblAdminOption->isHidden(), c.admin);
        // Where an unlimited length is offered it also starts checked, and that in turn disables
        // the length field and the files page. On v5 the box is hidden and unchecked, so both can
        // be used from the start.
        EXPECT_EQ(!w.chkUnlimited->isHidden(), c.unlimited);
        EXPECT_EQ(w.chkUnlimited->isChecked(), c.unlimited);
        EXPECT_EQ(w.edLength->isEnabled(), !c.unlimited);
        EXPECT_EQ(w.pageFiles->isEnabled(), !c.unlimited);
        EXPECT_TRUE(w.chkConnect->isChecked());
        EXPECT_EQ(w.OptionsFrame()->cbFontCharset->currentText(), QStringLiteral("DEFAULT_CHARSET"));
        EXPECT_TRUE(w.OptionsFrame()->chkUpperCase->isChecked());
        EXPECT_EQ(w.page(TfrmIBCreateDatabase::MasterPageId)->title(), QStringLiteral("Create New Database Wizard"));
    }
}

TEST_F(IBCreateWizard, FileNameLengthAndGridRules) {
    TIBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"), 2);
    // v6 offers no unlimited length, so the length field and the grid take part from the beginning
    // without unchecking anything first.
    TfrmIBCreateDatabase w(nullptr, s, v6, QString());
    QWizardPage* master = w.page(TfrmIBCreateDatabase::MasterPageId);
    EXPECT_FALSE(master->isComplete()) << "no file name yet";
    w.edPrimaryFile->setText(QStringLiteral("/data/"));
    EXPECT_FALSE(master->isComplete()) << "a folder alone is no file name";
    w.edPrimaryFile->setText(QStringLiteral("/data/shop"));
    EXPECT_TRUE(master->isComplete());
    // Called directly in place of moving the focus out of the field. It completes the name with
    // .ib and then fills the alias with the file name without its folder, so the alias includes
    // the added extension.
    w.PrimaryFileExit();
    EXPECT_EQ(w.edPrimaryFile->text(), QStringLiteral("/data/shop.ib"));
    EXPECT_EQ(w.edAlias->text(), QStringLiteral("shop.ib"));

    // The size label follows the length as well as the page size: 1000 pages of 1024 bytes are
    // 1000Kb, and with 4096 bytes they are 4000 Kb, cut down to 3Mb. The length is set back to
    // 1000 at the end because the grid checks below derive their values from it.
    w.edLength->setText(QStringLiteral("1000"));
    w.cbPageSize->setCurrentIndex(w.cbPageSize->findText(QStringLiteral("1024")));
    EXPECT_EQ(w.lblSize->text(), QStringLiteral("1000Kb"));
    w.cbPageSize->setCurrentIndex(w.cbPageSize->findText(QStringLiteral("4096")));
    EXPECT_EQ(w.lblSize->text(), QStringLiteral("3Mb"));
    w.edLength->setText(QString());
    EXPECT_EQ(w.lblSize->text(), QString());
    w.edLength->setText(QStringLiteral("1000"));

    // Names entered in the grid: start pages chain on, lengths are the primary's, sizes shown
    ASSERT_EQ(w.grdFiles->rowCount(), 1);
    // Setting the item makes the table report a change, and the wizard fills the rest of the row
    // at once: column 1 is the start page, 2 the length and 3 the size text. Start 1001 is the
    // primary's 1000 pages plus one.
    w.grdFiles->setItem(0, 0, new QTableWidgetItem(QStringLiteral("/data/shop.2")));
    EXPECT_EQ(w.grdFiles->item(0, 1)->text(), QStringLiteral("1001"));
    EXPECT_EQ(w.grdFiles->item(0, 2)->text(), QStringLiteral("1000"));
    EXPECT_EQ(w.grdFiles->item(0, 3)->text(), QStringLiteral("3Mb"));
    // An assertion that ends the test on failure, since the steps below work in the second row.
    ASSERT_EQ(w.grdFiles->rowCount(), 2) << "a new empty row follows";
    // A length typed over the default counts from then on: 200 pages of 4096 bytes are 800Kb, and
    // the next file starts at 1001 + 200 = 1201 instead of 2001.
    w.grdFiles->item(0, 2)->setText(QStringLiteral("200"));
    EXPECT_EQ(w.grdFiles->item(0, 3)->text(), QStringLiteral("800Kb"));
    w.grdFiles->setItem(1, 0, new QTableWidgetItem(QStringLiteral("/data/shop.3")));
    EXPECT_EQ(w.grdFiles->item(1, 1)->text(), QStringLiteral("1201"));
    // The grid keeps an empty row at its end for the next name. Spec() must leave it out, so two
    // names give two files.
    const TIBCreateDatabaseSpec spec = w.Spec();
    ASSERT_EQ(spec.Files.size(), 2);
    EXPECT_EQ(spec.Files[1].StartPage, QStringLiteral("1201"));
    EXPECT_FALSE(spec.Unlimited) << "v6 offers no unlimited length";

    // An empty name cell left: named after a primary file without extension
    w.edPrimaryFile->setText(QStringLiteral("/data/noext"));
    // Row 2 gets the extension .ib3, as row indexes count from 0. Its start page is 2201: the row
    // before starts at 1201 and took the primary's default length of 1000.
    w.FileNameCellLeft(2);
    EXPECT_EQ(w.grdFiles->item(2, 0)->text(), QStringLiteral("/data/noext.ib3"));
    EXPECT_EQ(w.grdFiles->item(2, 1)->text(), QStringLiteral("2201"));
    w.edPrimaryFile->setText(QStringLiteral("/data/shop.ib"));
    w.FileNameCellLeft(3);
    // Nothing may be filled in here. The cell can be without an item or hold an empty one, and
    // both count as empty.
    EXPECT_TRUE(!w.grdFiles->item(3, 0) || w.grdFiles->item(3, 0)->text().isEmpty()) << "the primary file has an extension";

    // Deleting works on the row of the current cell, so the cell has to be set first. The rows
    // below move up, which brings shop.3 into row 0.
    w.grdFiles->setCurrentCell(0, 0);
    w.DeleteSelectedFile();
    EXPECT_EQ(w.grdFiles->item(0, 0)->text(), QStringLiteral("/data/shop.3"));
}

TEST_F(IBCreateWizard, UnlimitedLengthDisablesLengthAndFiles) {
    TIBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"), 2);
    TfrmIBCreateDatabase w(nullptr, s, v75, QStringLiteral("WI-V7.5"));
    // Unlimited is checked at this point and the files page is disabled, but code can still set an
    // item. The row is there so that the last check of this test has a file that must stay out of
    // the statement.
    w.grdFiles->setItem(0, 0, new QTableWidgetItem(QStringLiteral("/x.2")));
    EXPECT_TRUE(w.Spec().Unlimited);
    w.chkUnlimited->setChecked(false);
    EXPECT_TRUE(w.edLength->isEnabled());
    EXPECT_TRUE(w.pageFiles->isEnabled());
    w.chkAdminOption->setChecked(true);
    EXPECT_TRUE(w.Spec().AdminOption);
    w.chkUnlimited->setChecked(true);
    EXPECT_FALSE(w.edLength->isEnabled());
    // The grid was given a row above, yet the statement has no FILE clause once the length is
    // unlimited: the check box wins over what was entered.
    EXPECT_FALSE(IBBuildCreateDatabaseSQL(w.Spec()).contains(QLatin1String("FILE")));
}

TEST_F(IBCreateWizard, AFailedCreationShowsTheErrorWithoutThePasswordAndStaysOpen) {
    TIBServerRegistration* s = Server(QStringLiteral("127.0.0.1/1"), QStringLiteral("Dead"), 2);
    auto* w = new TfrmIBCreateDatabase(nullptr, s, v5, QString());
    // The quote in the password makes the statement hold it in doubled form, S3cr''et, which
    // differs from the text as typed. The check below looks for S3cr, the part that both forms
    // share.
    w->edPassword->setText(QStringLiteral("S3cr'et"));
    w->edPrimaryFile->setText(QStringLiteral("/nowhere/x.fdb"));
    // -1 is neither Accepted nor Rejected. If done() closed the wizard the result would change, so
    // finding -1 afterwards shows that it refused to close.
    w->setResult(-1);
    w->done(QDialog::Accepted);  // no InterBase library is loaded here: the creation fails
    EXPECT_EQ(w->result(), -1) << "the wizard stays open";
    // Without a message the loop below would pass without checking anything, so the list must not
    // be empty.
    ASSERT_FALSE(shown.isEmpty());
    for (const QString& text : shown) EXPECT_FALSE(text.contains(QLatin1String("S3cr"))) << text.toStdString();
    // A creation that failed must not leave a registration behind in the list.
    EXPECT_EQ(list->Count(), 0);
    delete w;
}

// ---------------------------------------------------------------- the server login page

class IBLoginFrame : public AdminTest {
protected:
    // The login tester is static and would stay in place for the tests that follow. It is taken
    // back before the base class clears up.
    void TearDown() override {
        TfrmIBServerLoginFrame::SetLoginTester({});
        AdminTest::TearDown();
    }
    // The frame is made through the factory by its identifiers, which also checks that it is
    // registered there. It has no parent, so the returned pointer owns it. If the factory gave
    // another class, the cast would yield null.
    std::unique_ptr<TfrmIBServerLoginFrame> Frame() {
        return std::unique_ptr<TfrmIBServerLoginFrame>(
            qobject_cast<TfrmIBServerLoginFrame*>(KLR_GetGUIComponent(nullptr, ctInterBase, GUICategory::Login, GUILogin::LoginFrame)));
    }
};

TEST_F(IBLoginFrame, TestLoginCases) {
    // A local protocol with a named host is settled by a question before a login is tried. An
    // error text that speaks of the services api, answered with Yes, turns the architecture to
    // index 1, Classic; the wrong password also registers on Yes but keeps index 0. Cancel changes
    // neither host nor architecture.
    LoginCases(
        {
            {"named host, local protocol, No", "db1", 0, nullptr, {mrNo}, false, false, "db1", "", 0,
             "Cannot register a local server by name. Continue registering as local-protocol server?"},
            {"named host, local protocol, Yes", "db1", 0, nullptr, {mrYes}, true, true, "(local)", "", 0, nullptr},
            {"empty host over TCP/IP", "", 2, nullptr, {}, true, true, "(local)", "", 0, nullptr},
            {"a named host", "db1/3050", 2, nullptr, {}, true, true, "db1/3050", "db1/3050", 0, nullptr},
            {"no service interface, Yes", "db1", 2, "Feature is not supported: services api", {mrYes}, true, true, "db1", "db1", 1,
             "Failed to connect - register anyway?"},
            {"no service interface, Cancel", "db1", 2, "SERVICES API unavailable", {mrCancel}, false, true, "db1", "db1", 0, nullptr},
            {"wrong password, Yes", "db1", 2, "Your user name and password are not defined.", {mrYes}, true, true, "db1", "db1", 0,
             "Failed to connect - register anyway?"},
        },
        [this] { return Frame(); });
}

TEST_F(IBLoginFrame, AClassicAnswerIsSavedAsClassicAndTheFieldsFollowTheirRules) {
    answers = {mrYes};
    // The tester stands in for the real login and fails with a text about the services interface.
    // Together with the answer Yes this is what makes TestLogin() accept the server as Classic.
    // The capitals show that the text is matched in any case.
    TfrmIBServerLoginFrame::SetLoginTester([](const TIBServiceLogin&) { throw Exception(QStringLiteral("no SERVICES API")); });
    auto f = Frame();
    EXPECT_EQ(f->cbProtocol->currentText(), QStringLiteral("TCP/IP"));
    EXPECT_EQ(f->cbArchitecture->currentText(), QStringLiteral("SuperServer"));
    EXPECT_TRUE(f->edSecDatabase->isReadOnly());
    EXPECT_TRUE(f->btnBrowse->isHidden());
    f->edServer->setEditText(QStringLiteral("classic1"));
    f->ServerExit();
    EXPECT_EQ(f->edAlias->text(), QStringLiteral("classic1")) << "an empty alias takes the host";
    // The alias is filled in on the first exit alone: once it holds a text, another host does not
    // replace it.
    f->edServer->setEditText(QStringLiteral("other"));
    f->ServerExit();
    EXPECT_EQ(f->edAlias->text(), QStringLiteral("classic1"));
    // The SYSDBA password follows the password while the user is SYSDBA, in any case
    f->edUserName->setText(QStringLiteral("sysdba"));
    f->edPassword->setText(QStringLiteral("k3y"));
    EXPECT_EQ(f->edSysdbaPassword->text(), QStringLiteral("k3y"));
    // Once the user is someone else, the two passwords part: the new one stays with ann and the
    // SYSDBA field keeps k3y. The registration checks at the end rely on this difference.
    f->edUserName->setText(QStringLiteral("ann"));
    f->edPassword->setText(QStringLiteral("other"));
    EXPECT_EQ(f->edSysdbaPassword->text(), QStringLiteral("k3y"));
    f->edServer->setEditText(QStringLiteral("classic1"));
    // Must pass before the next steps, because the security database becomes editable through the
    // change to Classic that happens in here.
    ASSERT_TRUE(f->TestLogin());
    EXPECT_EQ(f->cbArchitecture->currentIndex(), 1);
    EXPECT_FALSE(f->edSecDatabase->isReadOnly()) << "Classic: the security database can be entered";
    f->edSecDatabase->setText(QStringLiteral("/var/lib/isc4.gdb"));
    f->CreateProject();
    // Registration is held as a more general type, so the server's own members need the cast; it
    // gives null if CreateProject() made something else or nothing.
    auto* r = dynamic_cast<TIBServerRegistration*>(f->Registration);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Host, QStringLiteral("classic1"));
    EXPECT_TRUE(r->IsClassic());
    EXPECT_EQ(r->Attributes.Values(QStringLiteral("ISC4")), QStringLiteral("/var/lib/isc4.gdb"));
    EXPECT_EQ(r->UserName, QStringLiteral("ann"));
    // The attribute holds the password in encoded form. It is decoded to bytes and read as UTF-8
    // to compare it with what was typed.
    EXPECT_EQ(QString::fromUtf8(DecodePassword(r->Attributes.Values(QStringLiteral("SYSDBAPASSWORD")).toLatin1())),
              QStringLiteral("k3y"));
}

TEST_F(IBLoginFrame, ShowDataAndModifyProjectRoundTrip) {
    TIBServerRegistration* s = Server(QStringLiteral("db7"), QStringLiteral("Seven"), 3, ibaClassicServer, QStringLiteral("/sec.fdb"));
    // The letter outside ASCII checks the encoding on both sides: the encoded form is kept as
    // Latin-1 text, while the bytes inside it are UTF-8.
    s->Attributes.SetValue(QStringLiteral("SYSDBAPASSWORD"), QString::fromLatin1(EncodePassword("Zürich")));
    auto f = Frame();
    // The frame edits the registration assigned here, so it has to be set before ShowData() fills
    // the fields and ModifyProject() writes them back.
    f->Registration = s;
    f->ShowData();
    EXPECT_EQ(f->edServer->currentText(), QStringLiteral("db7"));
    EXPECT_EQ(f->edAlias->text(), QStringLiteral("Seven"));
    EXPECT_EQ(f->cbProtocol->currentText(), QStringLiteral("Novell SPX"));
    EXPECT_EQ(f->edPassword->text(), QStringLiteral("pw"));
    EXPECT_EQ(f->cbArchitecture->currentIndex(), 1);
    EXPECT_FALSE(f->edSecDatabase->isReadOnly());
    EXPECT_EQ(f->edSysdbaPassword->text(), QString::fromUtf8("Zürich"));
    EXPECT_EQ(f->edSecDatabase->text(), QStringLiteral("/sec.fdb"));

    f->edAlias->setText(QStringLiteral("Seven 'q'"));
    f->cbProtocol->setCurrentIndex(1);
    // Going back to SuperServer must lock the security database again, the reverse of the Classic
    // rule.
    f->cbArchitecture->setCurrentIndex(0);
    EXPECT_TRUE(f->edSecDatabase->isReadOnly());
    f->edSysdbaPassword->setText(QStringLiteral("n3w"));
    f->ModifyProject();
    EXPECT_EQ(s->Alias, QStringLiteral("Seven 'q'"));
    EXPECT_EQ(s->Attributes.Values(QStringLiteral("PROTOCOL")), QStringLiteral("1"));
    EXPECT_EQ(s->Attributes.Values(QStringLiteral("ARCHITECTURE")), QStringLiteral("SUPER"));
    EXPECT_NE(s->Attributes.Values(QStringLiteral("SYSDBAPASSWORD")), QStringLiteral("n3w")) << "stored scrambled";
    // Shown again: the same values
    auto g = Frame();
    g->Registration = s;
    g->ShowData();
    EXPECT_EQ(g->edAlias->text(), QStringLiteral("Seven 'q'"));
    EXPECT_EQ(g->cbProtocol->currentIndex(), 1);
    EXPECT_EQ(g->cbArchitecture->currentIndex(), 0);
    EXPECT_EQ(g->edSysdbaPassword->text(), QStringLiteral("n3w"));
}

// ---------------------------------------------------------------- the register wizard

class IBRegisterWizard : public AdminTest {};

TEST_F(IBRegisterWizard, AnEmptyDatabaseAsksToRegisterAnywayAndNoKeepsTheWizardOpen) {
    TIBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    int tries = 0;
    // The hook receives the dialog in place of a user and its return value becomes the dialog's
    // result. The database field is left empty on purpose, so that the connection test fails and
    // the question comes up.
    onDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmIBRegisterDB*>(d);
        EXPECT_TRUE(w);
        EXPECT_EQ(w->edUserName->text(), QStringLiteral("SYSDBA")) << "the server's login";
        EXPECT_EQ(w->edPassword->text(), QStringLiteral("pw"));
        EXPECT_EQ(w->cbDialect->currentText(), QStringLiteral("3"));
        w->edAlias->setText(QStringLiteral("Nothing"));
        ++tries;
        w->setResult(-1);
        w->done(QDialog::Accepted);
        EXPECT_EQ(w->result(), -1) << "No keeps it open";
        return mrCancel;
    };
    // The answer to the question "Register anyway?". No must keep the wizard open, and the Cancel
    // returned by the hook then ends it, so the call gives nullptr and nothing is added to the
    // list.
    answers = {mrNo};
    EXPECT_EQ(TfrmIBRegisterDB::RegisterDatabase(s), nullptr);
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(Shown(QStringLiteral("Error while testing connection: \n\r\"Database\" cannot be empty.\n\r\n\rRegister anyway?")));
    EXPECT_EQ(list->Count(), 0);
    // Yes registers it: appended, saved and added to the server
    shown.clear();
    // The same failing connection test, answered with Yes this time. The earlier messages are
    // cleared so that they do not mix with those of the second run.
    answers = {mrYes};
    onDialog = [](QDialog* d) { return Finish(d); };
    TDatabaseRegistration* d = TfrmIBRegisterDB::RegisterDatabase(s);
    ASSERT_TRUE(d);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(s->RegisteredDatabases().size(), 1u);
    EXPECT_EQ(d->SQLDialect, 3);
    EXPECT_TRUE(QFile::exists(FilePath("ibdbs27.klr"))) << "the list was saved";
}

TEST_F(IBRegisterWizard, PropertiesFinishAtOnceSavesAndAnUnknownCharsetIsKept) {
    TIBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    TDatabaseRegistration* d = Database(s, QStringLiteral("Shop"), QStringLiteral("/db/shop.fdb"), 1);
    // A name the list of character sets does not know. If the box merely searched for it, it would
    // stand on another entry and Finish would overwrite the stored name.
    d->SetCharset(QStringLiteral("KLINGON"));
    d->Role = QStringLiteral("READER");
    // REGOPTION.CHARSET is the font's character set on the options page. It is separate from the
    // connection's character set above, and each must come back unchanged.
    d->RegistrationOptions().SetValue(QStringLiteral("REGOPTION.CHARSET"), QStringLiteral("VIETNAMESE_CHARSET"));
    answers = {mrYes};  // the connection test fails here: register anyway
    onDialog = [&](QDialog* dlg) {
        auto* w = qobject_cast<TfrmIBRegisterDB*>(dlg);
        // Properties open on the login page, and that page is already a final one, so Finish works
        // without paging through the wizard.
        EXPECT_EQ(w->currentId(), int(TfrmIBRegisterDB::LoginPageId));
        EXPECT_TRUE(w->pageLogin->isFinalPage());
        EXPECT_EQ(w->edAlias->text(), QStringLiteral("Shop"));
        EXPECT_EQ(w->edRole->text(), QStringLiteral("READER"));
        EXPECT_EQ(w->cbDialect->currentText(), QStringLiteral("1"));
        EXPECT_EQ(w->cbCharset->currentText(), QStringLiteral("KLINGON")) << "a set the list does not hold is an item of its own";
        EXPECT_EQ(w->OptionsFrame()->cbFontCharset->currentText(), QStringLiteral("VIETNAMESE_CHARSET"));
        return Finish(dlg);
    };
    ASSERT_TRUE(TfrmIBRegisterDB::ShowRegisteredProperties(s, d));
    EXPECT_EQ(d->GetCharset(), QStringLiteral("KLINGON")) << "Finish keeps it";
    EXPECT_EQ(d->RegistrationOptions().Values(QStringLiteral("REGOPTION.CHARSET")), QStringLiteral("VIETNAMESE_CHARSET"));
    EXPECT_TRUE(ReadFile("ibdbs27.klr").contains("Shop")) << "the list was saved";
}

TEST_F(IBRegisterWizard, CancelAfterGetDefaultCharsetLeavesTheRegistrationAsItWas) {
    TIBServerRegistration* s = Server(QStringLiteral("127.0.0.1/1"), QStringLiteral("Dead"));
    TDatabaseRegistration* d = Database(s, QStringLiteral("Shop"), QStringLiteral("/db/shop.fdb"));
    d->SetCharset(QStringLiteral("WIN1252"));
    // The edits stay in the fields until the dialog is accepted. Alias, file and character set are
    // all changed first, so that each would show if it were written too early, also by the failed
    // query for the default set.
    onDialog = [&](QDialog* dlg) {
        auto* w = qobject_cast<TfrmIBRegisterDB*>(dlg);
        w->edAlias->setText(QStringLiteral("Half edited"));
        w->edDatabase->setText(QStringLiteral("/db/other.fdb"));
        w->cbCharset->setCurrentIndex(w->cbCharset->findText(QStringLiteral("ASCII")));
        w->GetDefaultCharset();  // nothing answers there: the error is shown
        // Rejecting ends the dialog with its fields still changed; the checks after it compare the
        // registration with the values from before.
        w->done(QDialog::Rejected);
        return w->result();
    };
    EXPECT_FALSE(TfrmIBRegisterDB::ShowRegisteredProperties(s, d));
    EXPECT_TRUE(Shown(QStringLiteral("MESSAGE: "))) << "the failure was shown";
    EXPECT_EQ(d->Alias, QStringLiteral("Shop"));
    EXPECT_EQ(d->GetDBFile(), QStringLiteral("/db/shop.fdb"));
    EXPECT_EQ(d->GetCharset(), QStringLiteral("WIN1252"));
}

TEST_F(IBRegisterWizard, OptionMessagesBlockSavingAndTheFieldsFollowTheirRules) {
    TIBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    TDatabaseRegistration* d = Database(s, QStringLiteral("Shop"), QStringLiteral("/db/shop.fdb"));
    TfrmIBRegisterDB w(nullptr, d, s);
    // The file dialog: its filter from the setting, the chosen file and the alias rule
    fileAnswer = QStringLiteral("/srv/data/Ärger.fdb");
    w.edAlias->clear();
    w.BrowseDatabase();
    EXPECT_EQ(lastFilter, QStringLiteral("Database Files (*.gdb;*.fdb;*.ib;*.dat;*.fb)|*.gdb;*.fdb;*.ib;*.dat;*.fb|All Files (*.*)|*.*"));
    EXPECT_EQ(w.edDatabase->text(), QStringLiteral("/srv/data/Ärger.fdb"));
    EXPECT_EQ(w.edAlias->text(), QStringLiteral("Ärger.fdb"));
    // Logging without a file: the messages under "Cannot save settings:", nothing written
    w.OptionsFrame()->chkLogDDL->setChecked(true);
    // Yes lets a failed connection test pass, so that it is the option messages which keep the
    // window open.
    answers = {mrYes};
    w.setResult(-1);
    w.done(QDialog::Accepted);
    EXPECT_EQ(w.result(), -1);
    EXPECT_TRUE(Shown(QStringLiteral("MESSAGE: Cannot save settings:\nCannot automatically log metadata changes without a log file.")))
        << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(d->Alias, QStringLiteral("Shop")) << "nothing written while the options are refused";
}

TEST_F(IBRegisterWizard, OptionsRoundTripThroughTheRegistration) {
    // Declared before the frames that are attached to it, so that it is destroyed after them.
    TDatabaseRegistration d(nullptr);
    std::unique_ptr<TfrmIBDBRegAddOptionsFrame> f(KLR_CreateForm<TfrmIBDBRegAddOptionsFrame>());
    f->Attach(&d);
    f->GetAttributes();
    EXPECT_EQ(f->cbFontCharset->currentText(), QStringLiteral("DEFAULT_CHARSET"));
    EXPECT_TRUE(f->chkUpperCase->isChecked()) << "from IBUseUpperCaseByDefault";
    EXPECT_FALSE(f->chkPreload->isChecked());
    struct Case {
        const char* file;
        const char* stored;  // nullptr: the option is removed
    };
    // The file name is stored as a quoted literal with inner quotes doubled, so o'brien's turns
    // into o''brien''s between quotes. The registration is shared by the cases: when the blank
    // name comes, the option still holds plain.ddl, which shows that it is removed and not just
    // left unset.
    const Case cases[] = {{"/logs/o'brien's.ddl", "'/logs/o''brien''s.ddl'"}, {"/logs/plain.ddl", "'/logs/plain.ddl'"},
                          {"   ", nullptr}};
    for (const Case& c : cases) {
        f->edLogFile->setText(QString::fromUtf8(c.file));
        f->cbFontCharset->setCurrentIndex(f->cbFontCharset->findText(QStringLiteral("GREEK_CHARSET")));
        f->chkUpperCase->setChecked(false);
        f->chkTimestamp->setChecked(true);
        f->SetAttributes();
        const KStringList& o = d.RegistrationOptions();
        if (c.stored)
            EXPECT_EQ(o.Values(QStringLiteral("REGOPTION.LOG.DDLFILENAME")).toStdString(), c.stored);
        else
            EXPECT_EQ(o.IndexOfName(QStringLiteral("REGOPTION.LOG.DDLFILENAME")), -1);
        EXPECT_EQ(o.Values(QStringLiteral("REGOPTION.CHARSET")), QStringLiteral("GREEK_CHARSET"));
        EXPECT_EQ(o.Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")), QStringLiteral("0"));
        EXPECT_EQ(o.Values(QStringLiteral("REGOPTION.LOG.INCLUDETIMESTAMP")), QStringLiteral("1"));
        // A new frame on the same registration must show the name without the quoting, and an
        // empty field where the option was removed.
        std::unique_ptr<TfrmIBDBRegAddOptionsFrame> g(KLR_CreateForm<TfrmIBDBRegAddOptionsFrame>());
        g->Attach(&d);
        g->GetAttributes();
        EXPECT_EQ(g->edLogFile->text(), c.stored ? QString::fromUtf8(c.file) : QString()) << c.file;
        EXPECT_FALSE(g->chkUpperCase->isChecked());
        EXPECT_TRUE(g->chkTimestamp->isChecked());
    }
    // The log file is blank after the last case, but with logging of metadata changes off that is
    // no error. The message appears once the box is checked as well.
    EXPECT_TRUE(f->TestOptions().isEmpty());
    f->chkLogDDL->setChecked(true);
    f->edLogFile->clear();
    EXPECT_EQ(f->TestOptions(), QStringList{QStringLiteral("Cannot automatically log metadata changes without a log file.")});
}

// ---------------------------------------------------------------- the connections frame

using IBConnections = klrtest::TFamilyConnectionsTest<ibreg::TIBModule>;

TEST_F(IBConnections, CountersTreesCountTextsAndSorting) {
    TIBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    // The answers are uneven on purpose: b.fdb comes twice, once with a trailing space, locked.fdb
    // has no users recorded, and ANN is attached to c.fdb twice. The 6 passed here also differs
    // from the sum of the recorded attachments, which is 5.
    Serve({QStringLiteral("/db/b.fdb "), QStringLiteral("/db/A.fdb"), QStringLiteral("/db/b.fdb"), QStringLiteral("/db/c.fdb"),
           QStringLiteral("/db/locked.fdb")},
          6,
          {{QStringLiteral("/db/A.fdb"), {QStringLiteral("ANN")}},
           {QStringLiteral("/db/b.fdb"), {QStringLiteral("ANN"), QStringLiteral("bob")}},
           {QStringLiteral("/db/c.fdb"), {QStringLiteral("ANN"), QStringLiteral("ANN")}}});
    std::unique_ptr<QWidget> f0(KLR_GetGUIComponent(nullptr, ctInterBase, GUICategory::Management, GUIManagement::Connections));
    auto* f = qobject_cast<TfrmIBManServerConnectionsFrame*>(f0.get());
    ASSERT_TRUE(f) << "300/15 without a schema";
    // The order matters: the registration is set first, BeforeStart() takes the service login from
    // it, and Refresh() then reads the server's answers.
    f->SetServerRegistration(s);
    f->BeforeStart();
    EXPECT_EQ(f->ServiceLogin().ServerName, QStringLiteral("srv"));
    EXPECT_EQ(f->ServiceLogin().Password, QStringLiteral("pw"));
    f->Refresh();
    // The counts come from what the trees show: each database once, its attachments summed
    EXPECT_EQ(f->edDatabases->text(), QStringLiteral("4"));
    EXPECT_EQ(f->edUsers->text(), QStringLiteral("5"));
    EXPECT_EQ(f->Model().Records().size(), 4u) << "a database reported twice is read once";
    // Sorted without regard to case, so A.fdb comes before b.fdb. A database without recorded
    // users stays in the tree with 0 users, and the word is singular for exactly one.
    EXPECT_EQ(Roots(f->vtPerDatabase), (QStringList{QStringLiteral("/db/A.fdb (1 user)"), QStringLiteral("/db/b.fdb (2 users)"),
                                                    QStringLiteral("/db/c.fdb (2 users)"),
                                                    QStringLiteral("/db/locked.fdb (0 users)")}));
    EXPECT_EQ(Children(f->vtPerDatabase, 1), (QStringList{QStringLiteral("ANN"), QStringLiteral("bob")}));
    // Users are grouped by name and their databases counted once: the two attachments of ANN to
    // c.fdb count as two users above but as one database here, which makes three.
    EXPECT_EQ(Roots(f->vtPerUser), (QStringList{QStringLiteral("ANN (3 databases)"), QStringLiteral("bob (1 database)")}));
    EXPECT_EQ(Children(f->vtPerUser, 0),
              (QStringList{QStringLiteral("/db/A.fdb"), QStringLiteral("/db/b.fdb"), QStringLiteral("/db/c.fdb")}));
    // The per-database header toggles the direction
    f->DatabaseHeaderClicked(0);
    EXPECT_EQ(f->vtPerDatabase->topLevelItem(0)->text(0), QStringLiteral("/db/locked.fdb"));
    f->DatabaseHeaderClicked(0);
    EXPECT_EQ(f->vtPerDatabase->topLevelItem(0)->text(0), QStringLiteral("/db/A.fdb"));
    // Refreshing keeps expanded nodes expanded
    f->vtPerDatabase->topLevelItem(1)->setExpanded(true);
    f->vtPerUser->topLevelItem(1)->setExpanded(true);
    f->Refresh();
    EXPECT_TRUE(f->vtPerDatabase->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(f->vtPerDatabase->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(f->vtPerUser->topLevelItem(1)->isExpanded());
}

TEST_F(IBConnections, NoAttachmentsAndTheWindowAroundTheFrame) {
    TIBServerRegistration* s = Server(QStringLiteral("(local)"), QStringLiteral("Here"), 0);
    Serve({}, 0, {});
    // The window gets the kind of frame as a number and the server. The frame itself is asked for
    // after Start(), and the title shows the alias, not the host.
    auto* w = KLR_CreateForm<TfrmIBManagementForm>(nullptr, nullptr, int(GUIManagement::Connections), s);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Server Connections [Here]"));
    EXPECT_EQ(w->edRefresh->minimum(), 1);
    w->Start();
    auto* f = qobject_cast<TfrmIBManServerConnectionsFrame*>(w->Frame());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ServerRegistration(), s);
    EXPECT_EQ(f->ServiceLogin().ServerName, QString()) << "a local server is asked without a name";
    EXPECT_EQ(f->edDatabases->text(), QStringLiteral("0"));
    EXPECT_EQ(f->edUsers->text(), QStringLiteral("0"));
    EXPECT_EQ(f->vtPerDatabase->topLevelItemCount(), 0);
    EXPECT_EQ(f->vtPerUser->topLevelItemCount(), 0);
    // Closing may delete the window, at once or later. No event loop runs here, so a deferred
    // deletion has to be delivered by hand. The guarded pointer is null if the window is gone by
    // then, which makes the delete below do nothing; otherwise it frees the window.
    QPointer<TfrmIBManagementForm> alive(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete alive.data();
}

// ---------------------------------------------------------------- the node actions

TEST_F(IBRegisterWizard, TheNodeActionsOfTheseWindowsAreShown) {
    TdmodServer* dm = dmodServer();
    // The object name in the message tells which of the actions failed, as the check is the same
    // for each.
    for (QAction* a : {dm->aDBRegister, dm->aDBCreateNew, dm->aServerConnections, dm->aDBRegProperties})
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
}
