#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include "KlrTestSupport.h"
#include "tvLFactory.h"
#include "tvLFormLanguage.h"

namespace {

TLanguageData Parse(const QStringList& lines) {
    TLanguageData d(QStringLiteral("EN"));
    d.LoadFromLines(lines);
    return d;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

template <class E>
QString MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

// A small window: its own caption and one control with two texts and a number
class TfrmSample : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
public:
    QString caption = QStringLiteral("old caption");
};

class TSampleButton : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
    Q_PROPERTY(QString Hint MEMBER hint)
    Q_PROPERTY(int Tag MEMBER tag)
public:
    QString caption = QStringLiteral("old");
    QString hint = QStringLiteral("old hint");
    int tag = 7;
};

// ---------------------------------------------------------------------------------------------
// Language files

TEST(LanguageFile, LineKinds) {
    TLanguageData d = Parse({
        QStringLiteral("; a comment = with an equals sign"),
        QStringLiteral("[Section=1]"),
        QStringLiteral("x"),
        QString(),
        QStringLiteral("   "),
        QStringLiteral("A = 'Hello'"),
    });
    EXPECT_EQ(d.Count(), 1);
    EXPECT_EQ(d.GetText(QStringLiteral("A")), QStringLiteral("Hello"));

    // Comments and headings are recognised on the untrimmed line only; values are trimmed,
    // the first "=" splits, and a key given twice keeps its last value
    TLanguageData e = Parse({
        QStringLiteral("  ;key = 'not a comment'"),
        QStringLiteral("\t[head] = 'neither'"),
        QStringLiteral("eq = 'a=b'  "),
        QStringLiteral("twice = 'first'"),
        QStringLiteral("TWICE = 'second'"),
    });
    EXPECT_EQ(e.GetText(QStringLiteral(";key")), QStringLiteral("not a comment"));
    EXPECT_EQ(e.GetText(QStringLiteral("[head]")), QStringLiteral("neither"));
    EXPECT_EQ(e.GetText(QStringLiteral("eq")), QStringLiteral("a=b"));
    EXPECT_EQ(e.GetText(QStringLiteral("twice")), QStringLiteral("second"));

    EXPECT_EQ(MessageOf<EtvLanguageError>([] { Parse({QStringLiteral("A='x'"), QStringLiteral("no equals sign")}); }),
              QStringLiteral("Invalid item string: no equals sign"));
}

TEST(LanguageFile, LiteralsAndReferences) {
    TLanguageData d = Parse({
        QStringLiteral("text.objecttype.trigger='trigger'"),
        QStringLiteral("text.editor.cancelcreation='Cancel the new %s?'"),
        QStringLiteral("TfrmEditTrigger.Caption=text.objecttype.trigger"),
        QStringLiteral("chain=TfrmEditTrigger.Caption"),
        QStringLiteral("dangling=text.missing"),
        QStringLiteral("empty="),
        QStringLiteral("quotes=''"),
        QStringLiteral("one='"),
        QStringLiteral("inner='it''s'"),
        QStringLiteral("unclosed='abc"),
        QStringLiteral("loop.a=loop.b"),
        QStringLiteral("loop.b=LOOP.A"),
        QStringLiteral("self=self"),
        QStringLiteral("into=loop.a"),
    });
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"text.objecttype.trigger", "trigger"},
        {"TfrmEditTrigger.Caption", "trigger"},
        {"chain", "trigger"},
        {"text.editor.cancelcreation", "Cancel the new %s?"},
        {"dangling", ""},
        {"missing", ""},
        {"empty", ""},
        {"quotes", ""},
        {"one", ""},
        {"inner", "it''s"},
        {"unclosed", "ab"},
        // a chain of references that comes back to a key it passed ends with an empty text
        {"loop.a", ""},
        {"self", ""},
        {"into", ""},
        // keys regardless of case
        {"TEXT.OBJECTTYPE.TRIGGER", "trigger"},
        {"tfrmedittrigger.caption", "trigger"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.GetText(QString::fromLatin1(c.key)), QString::fromLatin1(c.text)) << c.key;

    TLanguageData u = Parse({QString::fromUtf8("\xC3\x84rger='\xC3\xA4'")});
    EXPECT_EQ(u.GetText(QString::fromUtf8("\xC3\xA4RGER")), QString::fromUtf8("\xC3\xA4"));
}

// ---------------------------------------------------------------------------------------------
// The factory

class LanguageFactoryTest : public ::testing::Test {
protected:
    klrtest::TempDir dir;
};

TEST_F(LanguageFactoryTest, ReadsTheCurrentLanguageFromTheProgramFolder) {
    WriteFile(dir.File(QStringLiteral("eng.lng")),
              "\xEF\xBB\xBF; English\r\n[General]\r\ntext.nav.initializing = 'Initializing...'\r\n"
              "TfrmAbout.Caption='About \xC3\xA9'\r\n");
    TtvLanguageFactory f;
    f.SetProgramFolder(dir.Path());
    f.SetLanguages({QStringLiteral("EN=eng.lng ")});  // as the main window has it, blank included
    f.SetCurrentLanguage(QStringLiteral("EN"));
    f.SetDefaultLanguage(QStringLiteral("EN"));
    EXPECT_EQ(f.GetText(QStringLiteral("Text.Nav.Initializing")), QStringLiteral("Initializing..."));
    EXPECT_EQ(f.GetText(QStringLiteral("TfrmAbout.Caption")), QString::fromUtf8("About \xC3\xA9"));
    EXPECT_EQ(f.GetText(QStringLiteral("nothing")), QString());
    EXPECT_EQ(f.LoadedLanguageCount(), 1);
}

TEST_F(LanguageFactoryTest, SwitchingLanguagesReadsEachFileOnce) {
    QStringList requested;
    TtvLanguageFactory f;
    f.SetProgramFolder(dir.Path());
    f.SetLanguages({QStringLiteral("EN=eng.lng"), QStringLiteral("NL=nld.lng")});
    f.SetOnLoadLanguageData([&](TtvLanguageFactory* sender, const QString& file, std::unique_ptr<QIODevice>& stream) {
        EXPECT_EQ(sender, &f);
        requested << file;
        auto* b = new QBuffer;
        b->setData(file.endsWith(QLatin1String("eng.lng")) ? "ok='OK'" : "ok='Goed'");
        stream.reset(b);
    });
    struct Step {
        const char* language;
        const char* text;
    } steps[] = {{"EN", "OK"}, {"EN", "OK"}, {"NL", "Goed"}, {"EN", "OK"}, {"NL", "Goed"}};
    for (const Step& s : steps) {
        f.SetCurrentLanguage(QString::fromLatin1(s.language));
        EXPECT_EQ(f.GetText(QStringLiteral("ok")), QString::fromLatin1(s.text)) << s.language;
    }
    EXPECT_EQ(requested, (QStringList{dir.File(QStringLiteral("eng.lng")), dir.File(QStringLiteral("nld.lng"))}));
    EXPECT_EQ(f.LoadedLanguageCount(), 2);
}

TEST_F(LanguageFactoryTest, LoadErrorsReachTheCallerAndTheNextLookupTriesAgain) {
    TtvLanguageFactory f;
    f.SetProgramFolder(dir.Path());
    f.SetLanguages({QStringLiteral("EN=eng.lng"), QStringLiteral("XX=")});
    auto text = [&] { f.GetText(QStringLiteral("a")); };

    EXPECT_EQ(MessageOf<EtvLanguageError>(text), QStringLiteral("No current language entered."));
    f.SetCurrentLanguage(QStringLiteral("XX"));
    EXPECT_EQ(MessageOf<EtvLanguageError>(text), QStringLiteral("Language file for XX not defined."));
    f.SetCurrentLanguage(QStringLiteral("DE"));
    EXPECT_EQ(MessageOf<EtvLanguageError>(text), QStringLiteral("Language file for DE not defined."));

    // A missing file is a file error, not a language error
    f.SetCurrentLanguage(QStringLiteral("EN"));
    EXPECT_THROW(text(), EtvLanguageFileError);
    EXPECT_EQ(f.LoadedLanguageCount(), 0);

    WriteFile(dir.File(QStringLiteral("eng.lng")), "a='1'\nbroken line\n");
    EXPECT_EQ(MessageOf<EtvLanguageError>(text), QStringLiteral("Invalid item string: broken line"));
    EXPECT_EQ(f.LoadedLanguageCount(), 0);

    WriteFile(dir.File(QStringLiteral("eng.lng")), "a='1'\n");
    EXPECT_EQ(f.GetText(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(f.LoadedLanguageCount(), 1);
}

TEST(LanguageFactory, TheLastFactoryCreatedIsTheGlobalOne) {
    EXPECT_EQ(tvLanguage_GetLanguageFactory(), nullptr);
    auto first = std::make_unique<TtvLanguageFactory>();
    EXPECT_EQ(tvLanguage_GetLanguageFactory(), first.get());
    {
        TtvLanguageFactory second;
        EXPECT_EQ(tvLanguage_GetLanguageFactory(), &second);
        first.reset();  // an older factory going away leaves the global one alone
        EXPECT_EQ(tvLanguage_GetLanguageFactory(), &second);
    }
    EXPECT_EQ(tvLanguage_GetLanguageFactory(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The windows' language component

TEST(FormLanguage, NeedsAFactory) {
    ASSERT_EQ(tvLanguage_GetLanguageFactory(), nullptr);
    QObject owner;
    const QString none = QStringLiteral("No language factory instantiated.");
    EXPECT_EQ(MessageOf<EtvLanguageError>([&] { new TtvFormLanguage(&owner); }), none);
    EXPECT_TRUE(owner.children().isEmpty());

    TtvFormLanguage* lang;
    {
        TtvLanguageFactory f;
        lang = new TtvFormLanguage(&owner);
    }
    EXPECT_EQ(MessageOf<EtvLanguageError>([&] { lang->GetText(QStringLiteral("a")); }), none);
    EXPECT_EQ(MessageOf<EtvLanguageError>([&] { lang->Execute(); }), none);
    delete lang;  // without a factory there is nothing to unregister from
}

TEST(FormLanguage, RegistrationAndExecute) {
    static QStringList executed;
    executed.clear();
    TtvLanguageFactory f;
    QObject a, b, c;
    a.setObjectName(QStringLiteral("a"));
    b.setObjectName(QStringLiteral("b"));
    c.setObjectName(QStringLiteral("c"));
    auto* la = new TtvFormLanguage(&a);
    new TtvFormLanguage(&b);
    auto* lc = new TtvFormLanguage(&c);
    EXPECT_EQ(f.LangComponentCount(), 3);
    f.AddLangComponent(la);  // once each
    EXPECT_EQ(f.LangComponentCount(), 3);

    QObject plain;
    EXPECT_EQ(MessageOf<EtvLanguageError>([&] { f.AddLangComponent(&plain); }), QStringLiteral("Invalid classtype: QObject"));

    delete lc;
    TtvFormLanguage::SetFormTranslator([](TtvFormLanguage& l) { executed << l.Owner()->objectName(); });
    f.Execute();
    EXPECT_EQ(executed, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    f.RemoveLangComponent(la);
    EXPECT_EQ(f.LangComponentCount(), 1);
    TtvFormLanguage::SetFormTranslator(nullptr);
    f.Execute();  // nothing installed: nothing to do
}

TEST(FormLanguage, TranslatesTextPropertiesByKey) {
    TtvLanguageFactory f;
    f.SetLanguages({QStringLiteral("EN=eng.lng")});
    f.SetCurrentLanguage(QStringLiteral("EN"));
    f.SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& stream) {
        auto* b = new QBuffer;
        b->setData("TfrmSample.Caption='About'\n"
                   "TfrmSample.btnOK.Caption=text.ok\n"
                   "text.ok='OK'\n"
                   "TfrmSample.btnOK.Hint=\n"
                   "TfrmSample.btnOK.Tag='9'\n"
                   "TfrmSample.btnOK.objectName='renamed'\n");
        stream.reset(b);
    });
    TfrmSample form;
    auto* btn = new TSampleButton;
    btn->setParent(&form);
    btn->setObjectName(QStringLiteral("btnOK"));
    auto* lang = new TtvFormLanguage(&form);
    EXPECT_EQ(lang->KeyFor(&form, QStringLiteral("Caption")), QStringLiteral("TfrmSample.Caption"));
    EXPECT_EQ(lang->KeyFor(btn, QStringLiteral("Caption")), QStringLiteral("TfrmSample.btnOK.Caption"));

    lang->TranslateComponent(&form);
    lang->TranslateComponent(btn);
    EXPECT_EQ(form.caption, QStringLiteral("About"));
    EXPECT_EQ(btn->caption, QStringLiteral("OK"));
    EXPECT_EQ(btn->hint, QStringLiteral("old hint"));  // an empty text leaves the property
    EXPECT_EQ(btn->tag, 7);                           // only text properties
    EXPECT_EQ(btn->objectName(), QStringLiteral("btnOK"));
    EXPECT_EQ(lang->GetText(QStringLiteral("text.ok")), QStringLiteral("OK"));
}

#include "tst_lang.moc"
