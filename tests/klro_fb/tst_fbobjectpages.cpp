// The Firebird domain and external function pages as their editor windows drive them, offscreen,
// made through the Firebird GUI factory: domains over a schema whose character sets come from a
// replay server, external functions over a schema without a server.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include "FBTypesSupport.h"
#include "WidgetFixture.h"
#include "fFBEditorDomainFrame.h"
#include "fFBEditorUDFFrame.h"
#include "uFBGUIFactory.h"
#include "uFBUDF.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uTVCheckBox.h"

#include "KlrQStringPrint.h"

namespace {

// Deleter for a schema held in a unique_ptr: it hands the schema to FreeObject instead of using a
// plain delete. FBDomainPage holds its connected schema this way.
struct FreeConnectedSchema {
    void operator()(TFBSchema* s) const { FreeObject(s); }
};

// Asks the GUI factory for an editor page and casts the plain QWidget it gets back to the page
// class T. A widget of another class is deleted here and the result is null, so callers check for
// null before using the page. The caller owns the page through the unique_ptr although an owner
// widget is passed too, so the page has to be destroyed before that owner. Both fixtures arrange
// this.
template <class T>
std::unique_ptr<T> MakeFBPage(QWidget* owner, IKLR_Schema* schema, int identifier) {
    // The factory lives only for this call; the page it made goes on without it.
    TFBGUIFactory factory;
    QWidget* w = factory.GetGUIComponent(owner, schema, GUICategory::EditorPages, identifier);
    auto* page = dynamic_cast<T*>(w);
    // When the factory itself answers null, the cast gives null as well and deleting a null
    // pointer does nothing.
    if (!page) delete w;
    return std::unique_ptr<T>(page);
}

QStringList Items(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Picks an entry of a drop-down list as the user does
void Pick(QComboBox* box, const QString& text) {
    // findText looks for the exact text and gives -1 when the list lacks it. The assertion then
    // leaves only this helper, and the calling test goes on with the old selection.
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex. Without this
    // line a page's handlers on that signal would not run and the object would keep its old value.
    emit box->activated(i);
}

// ---------------------------------------------------------------------------------------------
// Domain

class FBDomainPage : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        schema.reset(new TFBSchema);
        schema->SetConnection(replay.connection.get());
    }
    // The schema was given the replay's connection as a bare pointer, so it is freed while the
    // replay still exists. The domains and pages of a test are locals of its body and are gone by
    // then.
    void TearDown() override {
        schema.reset();
        WidgetTest::TearDown();
    }
    // Makes a page and shows the domain on it: attach first, then fill the fields from the object,
    // then set which of them are enabled. The enabled fields depend on the type and state of the
    // attached domain, so a test that needs another domain makes another page.
    std::unique_ptr<TfrmFBEditorDomainFrame> Page(TFBDomain* d) {
        auto page = MakeFBPage<TfrmFBEditorDomainFrame>(&owner, schema.get(), GUIEditorPage::Domain);
        if (!page) return page;
        page->AttachObject(d);
        page->ObjectToGUI();
        page->EnableGUI();
        return page;
    }
    // Makes a domain in one of the two states the page tells apart. For a new one, fill runs on
    // the finished object; for an existing one it is passed to Loaded, so that what it sets counts
    // as read from the database and IsClean() still holds afterwards. An empty fill is allowed.
    std::unique_ptr<TFBDomain> Domain(const QString& name, TKLR_Datatype type, bool isNew,
                                      const std::function<void(TFBDomain&)>& fill = {}) {
        if (isNew) {
            auto d = fbtypes::Made(schema.get(), name, type);
            if (fill) fill(*d);
            return d;
        }
        return fbtypes::Loaded(schema.get(), name, type, fill);
    }
    // The enabled fields: type, length, scale, subtype, array, character set, collation
    static QString Enabled(TfrmFBEditorDomainFrame* p) {
        // Builds one digit for each field, 1 for enabled, in a fixed order that the expected
        // strings of the table rely on. A new VARCHAR gives "1100111": type and length open, scale
        // and subtype shut, then array, character set and collation open. The widgets are of
        // different classes, so the list names QWidget* outright.
        QString s;
        for (QWidget* w : std::initializer_list<QWidget*>{p->cbDataType, p->seLength, p->seScale, p->cbSubtype, p->edArray,
                                                           p->cbCharacterSet, p->cbCollation})
            s += w->isEnabled() ? u'1' : u'0';
        return s;
    }

    // Declared before the schema so that it is destroyed after it: members go in reverse order,
    // and the schema uses this object's connection.
    fbtypes::CharsetReplay replay;
    std::unique_ptr<TFBSchema, FreeConnectedSchema> schema;
    QWidget owner;
};

TEST_F(FBDomainPage, WhatMayChangeByStateAndType) {
    const struct {
        const char* name;
        bool isNew;
        TKLR_Datatype type;
        bool array;
        const char* enabled;  // type, length, scale, subtype, array, character set, collation
    } cases[] = {
        {"new varchar", true, dtVarChar, false, "1100111"},
        {"new numeric", true, dtNumeric, false, "1110100"},
        {"new blob", true, dtBLOB, false, "0101010"},
        // Firebird alters the type of an existing domain
        {"existing varchar", false, dtVarChar, false, "1100000"},
        {"existing numeric", false, dtNumeric, false, "1110000"},
        {"existing blob", false, dtBLOB, false, "0100000"},
        {"existing array", false, dtInt32, true, "0000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Domain(QStringLiteral("D_\u00C9T\u00C9"), c.type, c.isNew, [&](TFBDomain& x) {
            if (c.type == dtVarChar) {
                x.SetLength(QStringLiteral("20"));
                x.SetCharacterSet(QStringLiteral("UTF8"));
            }
            if (c.type == dtNumeric) {
                x.SetLength(QStringLiteral("15"));
                x.SetScale(QStringLiteral("2"));
            }
            // One dimension is enough to lock an existing domain: the expected string is seven
            // zeros, although an INTEGER without an array is not among the cases.
            if (c.array) x.AddArrayDimension(1, 5);
        });
        auto page = Page(d.get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Enabled(page.get()), QLatin1String(c.enabled));
        // The NOT NULL box is not part of the digit string. It is made read-only instead of being
        // disabled, and that follows the state alone, not the type.
        EXPECT_EQ(page->cbNotNULL->ReadOnly(), !c.isNew);
        if (!c.isNew) EXPECT_TRUE(d->IsClean()) << "showing a domain writes nothing";
    }
}

TEST_F(FBDomainPage, TheBlobSubtypeIsFixedOnceTheDomainExistsAndTakesFreeTextWhenNew) {
    auto existing = Domain(QStringLiteral("D_MEMO"), dtBLOB, false, [](TFBDomain& x) { x.SetSubtype(QStringLiteral("1")); });
    auto page = Page(existing.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Items(page->cbSubtype), (QStringList{"0 (Binairy)", "1 (Text)"}));
    // The list entries carry a label, but the current text is the subtype as the domain stores it,
    // "1" and not "1 (Text)".
    EXPECT_EQ(page->cbSubtype->currentText(), QStringLiteral("1"));
    EXPECT_FALSE(page->cbSubtype->isEnabled());
    EXPECT_TRUE(existing->IsClean());

    auto made = Domain(QStringLiteral("D_BIN"), dtBLOB, true);
    page = Page(made.get());
    ASSERT_TRUE(page->cbSubtype->isEnabled());
    const struct {
        const char* typed;
        // Text equal to one of the two list entries is stored as its number, so "1 (Text)" becomes
        // "1". Other text is stored as typed: "-7" stays "-7", and "2 (Blr)" keeps its label
        // because the list has no such entry.
        const char* subtype;
    } cases[] = {{"0 (Binairy)", "0"}, {"1 (Text)", "1"}, {"-7", "-7"}, {"2 (Blr)", "2 (Blr)"}};
    for (const auto& c : cases) {
        page->cbSubtype->setCurrentText(QString::fromUtf8(c.typed));
        EXPECT_EQ(made->GetSubtype(), QString::fromUtf8(c.subtype)) << c.typed;
    }
}

TEST_F(FBDomainPage, TheDefaultIsLimitedByTheCharLengthOneMoreOnceTheLengthIsTyped) {
    auto d = Domain(QStringLiteral("D_CODE"), dtChar, true, [](TFBDomain& x) { x.SetLength(QStringLiteral("10")); });
    auto page = Page(d.get());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->cbDefault->lineEdit(), nullptr);
    EXPECT_EQ(page->cbDefault->lineEdit()->maxLength(), 10) << "as shown";
    // Selecting the old text makes the typed digits replace it; otherwise they would be added to
    // the 10 already there. The spin box keeps its editor as a child widget, which is why it is
    // looked up.
    page->seLength->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(page->seLength, QStringLiteral("10"));
    EXPECT_EQ(d->GetLength(), QStringLiteral("10"));
    // The length is 10 before and after, but the limit depends on how it got there: 10 when the
    // page is filled from the object, 10 + 1 = 11 when the length field is edited.
    EXPECT_EQ(page->cbDefault->lineEdit()->maxLength(), 11) << "after typing";

    // An integer domain's default is not limited
    auto n = Domain(QStringLiteral("D_N"), dtInt32, true);
    page = Page(n.get());
    // 32767 is the limit a QLineEdit has by default, so a new page for an INTEGER domain leaves it
    // as Qt made it.
    EXPECT_EQ(page->cbDefault->lineEdit()->maxLength(), 32767);
}

TEST_F(FBDomainPage, AnotherCharacterSetReloadsTheCollationsWithoutASelection) {
    auto d = Domain(QStringLiteral("D \"Q\""), dtVarChar, true, [](TFBDomain& x) {
        x.SetLength(QStringLiteral("40"));
        x.SetCharacterSet(QStringLiteral("ISO8859_1"));
        x.SetCollation(QStringLiteral("DE_DE"));
    });
    auto page = Page(d.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Items(page->cbCharacterSet), (QStringList{"ISO8859_1", "NONE", "UTF8"}));
    EXPECT_EQ(page->cbCharacterSet->currentText(), QStringLiteral("ISO8859_1"));
    // The list holds the collations of the chosen character set only. The comparison covers the
    // order of the entries too.
    EXPECT_EQ(Items(page->cbCollation), (QStringList{"DE_DE", "ISO8859_1"}));
    EXPECT_EQ(page->cbCollation->currentText(), QStringLiteral("DE_DE"));

    Pick(page->cbCharacterSet, QStringLiteral("UTF8"));
    EXPECT_EQ(d->GetCharacterSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(Items(page->cbCollation), (QStringList{"UCS_BASIC", "UNICODE_CI", "UTF8"}));
    // DE_DE does not belong to UTF8, so it cannot stay selected, and no other collation is chosen
    // in its place; -1 is Qt's index for no selection.
    EXPECT_EQ(page->cbCollation->currentIndex(), -1);
    Pick(page->cbCollation, QStringLiteral("UNICODE_CI"));
    EXPECT_EQ(d->GetCollation(), QStringLiteral("UNICODE_CI"));

    // A type without a character set clears the choice
    Pick(page->cbDataType, KLR_DatatypeToString(dtInt32, schema.get(), 0));
    EXPECT_EQ(d->GetDatatype(), dtInt32);
    EXPECT_EQ(page->cbCharacterSet->currentIndex(), -1);
    EXPECT_FALSE(page->cbCharacterSet->isEnabled());
    EXPECT_FALSE(page->seLength->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// External function

TEST(FBUDFMechanisms, TheListShowsFourEntriesAndRefusesWhatItCannotShow) {
    // The two functions undo each other for the four listed mechanisms, but not for the ISC
    // descriptor: it maps to -1, no selection, and -1 maps back to by reference. Storing the
    // list's choice without regard to the argument's type would therefore turn an ISC descriptor
    // into a reference.
    const struct {
        int mechanism, index, chosen;
    } cases[] = {{amByValue, 0, amByValue},
                 {amByReference, 1, amByReference},
                 {amByReferenceFreeIt, 2, amByReferenceFreeIt},
                 {amByDescriptor, 3, amByDescriptor},
                 {amByISCDescriptor, -1, amByReference}};
    for (const auto& c : cases) {
        EXPECT_EQ(TfrmFBEditorUDFFrame::MechanismIndex(c.mechanism), c.index) << c.mechanism;
        EXPECT_EQ(TfrmFBEditorUDFFrame::MechanismOfIndex(c.index), c.chosen) << c.index;
    }
    // These two mechanisms raise instead of giving -1, so they cannot be mistaken for an empty
    // selection.
    for (int m : {int(amByScalarArrayDescriptor), int(amByReferenceWithNULL)})
        EXPECT_EQ(fbtypes::Raised([&] { TfrmFBEditorUDFFrame::MechanismIndex(m); }), QStringLiteral("Unknown argument mechanism")) << m;
}

class FBUDFPage : public WidgetTest {
protected:
    // A loaded function: the return argument by descriptor, then a CSTRING(255) by descriptor,
    // a BLOB (by ISC descriptor) and an INTEGER by reference
    void SetUp() override {
        WidgetTest::SetUp();
        udf = Loaded(2);
        page = MakeFBPage<TfrmFBEditorUDFFrame>(&owner, schema.get(), GUIEditorPage::ExternalFunction);
        ASSERT_NE(page, nullptr);
        page->AttachObject(udf.get());
        page->ObjectToGUI();
        page->EnableGUI();
    }
    // The page goes first because the function is attached to it; freeing the function first would
    // leave the page with a dangling pointer.
    void TearDown() override {
        page.reset();
        udf.reset();
        WidgetTest::TearDown();
    }
    // Builds a function as if read from the catalogue. The mechanism codes are the numbers passed
    // to the argument's constructor, and the tests read them back as 1 by reference, 2 by
    // descriptor and 3 by ISC descriptor, while 5 gives the mechanism the page refuses.
    std::unique_ptr<TFBUDF> Loaded(int returnMechanismCode, bool system = false) {
        auto f = std::make_unique<TFBUDF>();
        f->SetSchema(schema.get());
        // What is set between Loading() and Loaded() is the loaded state, not a change, so
        // IsClean() can later show whether the page wrote anything.
        f->Loading();
        f->SetName(QStringLiteral("STRLEN_\u00C5"));
        f->SetModuleName(QStringLiteral("ib_udf"));
        f->SetEntryPoint(QStringLiteral("IB_UDF_strlen"));
        f->SetSystemUDF(system);
        auto* ret = new TFBUDFArgument(f.get(), returnMechanismCode);
        // Position 0 marks the return argument; the inputs count from 1.
        ret->Position = 0;
        ret->SetArgumentType(dtInt32);
        f->AddArgument(ret);
        const struct {
            int code;
            TKLR_Datatype type;
            int length;
        } inputs[] = {{2, dtCString, 255}, {3, dtBLOB, 0}, {1, dtInt32, 0}};
        int position = 1;
        for (const auto& i : inputs) {
            auto* a = new TFBUDFArgument(f.get(), i.code);
            a->Position = position++;
            a->SetArgumentType(i.type);
            if (i.length) a->SetArgumentLength(i.length);
            f->AddArgument(a);
        }
        f->Loaded();
        return f;
    }
    QString Cell(int row, int col) { return page->InputModel->index(row, col).data().toString(); }
    // The row counts input arguments from 0 and leaves the return argument out, so row 0 is the
    // argument at position 1.
    TZNRUDFArgumentMechanism Input(int row) { return udf->GetInputArguments()[size_t(row)]->GetMechanism(); }

    std::unique_ptr<TFBSchema> schema = fbtypes::Schema();
    QWidget owner;
    std::unique_ptr<TFBUDF> udf;
    std::unique_ptr<TfrmFBEditorUDFFrame> page;
};

TEST_F(FBUDFPage, ADescriptorFunctionIsShownAsItIsAndStaysClean) {
    const QString before = udf->GetCreateSQL();
    EXPECT_EQ(page->cbMechanism->currentText(), QStringLiteral("By Descriptor"));
    EXPECT_EQ(Items(page->cbMechanism),
              (QStringList{"By Value", "By Reference", "By Reference FREE_IT", "By Descriptor"}));
    EXPECT_EQ(page->edModule->text(), QStringLiteral("ib_udf"));
    EXPECT_EQ(page->edEntrypoint->text(), QStringLiteral("IB_UDF_strlen"));
    EXPECT_FALSE(page->seLength->isEnabled());
    ASSERT_EQ(page->InputModel->columnCount(), 4);
    EXPECT_EQ(page->InputModel->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Mechanism"));
    ASSERT_EQ(page->InputModel->rowCount(), 3);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("255"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("By Descriptor"));
    EXPECT_EQ(Cell(1, 3), QString()) << "a BLOB goes by ISC descriptor, which the grid does not name";
    EXPECT_EQ(Cell(2, 3), QStringLiteral("By Reference"));
    EXPECT_TRUE(udf->IsClean());
    EXPECT_EQ(udf->GetReturnArgument()->GetMechanism(), amByDescriptor);
    EXPECT_EQ(Input(0), amByDescriptor);
    EXPECT_EQ(udf->GetCreateSQL(), before);
}

TEST_F(FBUDFPage, TheGridMechanismSetsByDescriptorOrByReferenceAndABlobStaysByISCDescriptor) {
    // The cases run one after another on the same function, so their order matters: row 0 starts
    // by descriptor, the second case sets it by reference, and the lower-case and empty texts
    // after it must leave it there. The text is compared in its exact case.
    const struct {
        int row;
        const char* text;
        TZNRUDFArgumentMechanism stored;
    } cases[] = {
        {2, "By Descriptor", amByDescriptor}, {0, "By Reference", amByReference}, {0, "by descriptor", amByReference},
        {0, "", amByReference}, {1, "By Reference", amByISCDescriptor}, {1, "By Descriptor", amByISCDescriptor},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(page->InputModel->flags(page->InputModel->index(c.row, 3)) & Qt::ItemIsEditable);
        // The BLOB row accepts the edit and reports success too, although its stored mechanism
        // does not move.
        EXPECT_TRUE(page->InputModel->setData(page->InputModel->index(c.row, 3), QString::fromLatin1(c.text), Qt::EditRole));
        EXPECT_EQ(Input(c.row), c.stored) << c.row << " " << c.text;
    }
    // An argument made a BLOB: whatever the grid chooses then, it goes by ISC descriptor
    page->InputModel->setData(page->InputModel->index(2, 0), KLR_DatatypeToString(dtBLOB, schema.get(), 0), Qt::EditRole);
    EXPECT_EQ(udf->GetInputArguments()[2]->GetArgumentType(), dtBLOB);
    page->InputModel->setData(page->InputModel->index(2, 3), QStringLiteral("By Descriptor"), Qt::EditRole);
    EXPECT_EQ(Input(2), amByISCDescriptor);
    EXPECT_EQ(Cell(2, 3), QString());
    EXPECT_TRUE(udf->IsChanged());
}

TEST_F(FBUDFPage, ReturnEditsNewAndDeletedArguments) {
    Pick(page->cbMechanism, QStringLiteral("By Value"));
    EXPECT_EQ(udf->GetReturnArgument()->GetMechanism(), amByValue);
    Pick(page->cbMechanism, QStringLiteral("By Descriptor"));
    EXPECT_EQ(udf->GetReturnArgument()->GetMechanism(), amByDescriptor);

    Pick(page->cbReturnType, KLR_DatatypeToString(dtVarChar, schema.get(), 0));
    EXPECT_TRUE(page->seLength->isEnabled());
    page->seLength->setValue(80);
    EXPECT_EQ(udf->GetReturnArgument()->GetArgumentLength(), 80);
    Pick(page->cbReturnType, KLR_DatatypeToString(dtInt32, schema.get(), 0));
    EXPECT_FALSE(page->seLength->isEnabled()) << "a type without length";
    // Going back to a type without a length also clears the 80 entered before, instead of leaving
    // it in a disabled field.
    EXPECT_EQ(page->seLength->value(), 0);

    page->SpeedButton3->click();
    ASSERT_EQ(udf->GetInputArguments().size(), 4u);
    // Positions 1 to 3 are taken, so the new argument gets 4 and stands at index 3 of the inputs.
    EXPECT_EQ(udf->GetInputArguments()[3]->Position, 4);
    EXPECT_EQ(Input(3), amByReference);
    EXPECT_EQ(page->grdInputParams->currentIndex().row(), 3) << "the new row is current";
    EXPECT_EQ(Cell(3, 3), QStringLiteral("By Reference"));

    // The delete button works on the current row, and after the insertion that is the new one. Row
    // 1, the BLOB, is made current first; once it is gone the INTEGER moves up from index 2 to 1.
    page->grdInputParams->setCurrentIndex(page->InputModel->index(1, 0));
    page->SpeedButton4->click();
    ASSERT_EQ(udf->GetInputArguments().size(), 3u);
    EXPECT_EQ(udf->GetInputArguments()[1]->GetArgumentType(), dtInt32) << "the BLOB went";
    EXPECT_EQ(page->InputModel->rowCount(), 3);
}

TEST_F(FBUDFPage, ASystemFunctionIsShownWithEveryInputDisabled) {
    auto system = Loaded(1, true);
    page->AttachObject(system.get());
    page->ObjectToGUI();
    page->EnableGUI();
    // The disabled state comes from the function being a system one: its arguments are of the same
    // types as those of the ordinary function, whose mechanism and grid can be edited.
    for (QWidget* w : std::initializer_list<QWidget*>{page->edModule, page->edEntrypoint, page->cbReturnType, page->seLength,
                                                       page->seScale, page->cbMechanism, page->grdInputParams, page->SpeedButton3,
                                                       page->SpeedButton4})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(page->edModule->text(), QStringLiteral("ib_udf"));
    EXPECT_EQ(page->cbMechanism->currentText(), QStringLiteral("By Reference"));
    EXPECT_EQ(page->InputModel->rowCount(), 3) << "the arguments are shown";
    EXPECT_TRUE(system->IsClean());

    // A return argument by reference with NULL cannot be shown
    auto withNull = Loaded(5);
    page->AttachObject(withNull.get());
    // Attaching succeeds; the refusal comes when the fields are filled. The page is still usable
    // for another object afterwards.
    EXPECT_EQ(fbtypes::Raised([&] { page->ObjectToGUI(); }), QStringLiteral("Unknown argument mechanism"));
    EXPECT_TRUE(withNull->IsClean());
    // Both functions are locals of this test, while the page lives until TearDown. Detaching keeps
    // the page from holding a pointer to a destroyed function.
    page->AttachObject(nullptr);
}

}  // namespace
