// The preferences dialog's pages over stores of their own: Editor Highlighting (the syntax
// scheme and the colour scheme files), Object Templates and Code Templates
#include "fPreferences.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontDatabase>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include "KPrompter.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "uShellServices.h"
#include "tvBrowseForFolderDialog.h"
#include "tvSettings.h"
#include "uClipboard.h"
#include "uEditorSettings.h"
#include "uKLR_ColorNames.h"
#include "uSettings.h"
#include "uShellTools.h"
#include "uSyntaxEditor.h"
#include "fPreferencesParts.h"

using namespace prefs;

namespace {

// The example's six lines
const char* const kExample[] = {"/* sample SQL comment */",
                                "select count(column), avg(other_column)",
                                "from table_name",
                                "where prim_key = 1;",
                                "this is a string: 'stringtext' and \"stringtext\"",
                                "these are symbols: ; / * & % $ ! _ ^"};

// Text items: the styles each governs and which controls it enables
struct TTextItem {
    // Captions are compared exactly, also with the literals in ShowTextItem, ForegroundChosen and
    // BackgroundChosen, so a caption changed here must be changed there as well.
    const char* Caption;
    // Scheme style names, nullptr for an unused place. Rows with two nullptrs keep their colours
    // in members of the dialog such as m_bColor or m_selColor, not in m_scheme.
    const char* Styles[2];
    bool Background;  // background swatch
    // Bold, italic and underline; these exist for rows with a scheme style, and the rows without
    // one have no place to store them.
    bool Attributes;
};
// The order is the order of the list on the page. Both String rows name the style "String", so a
// colour given under one shows under the other. Symbol governs two styles: an edit writes both,
// while the page shows the values of the first.
const TTextItem kTextItems[] = {
    {"Background", {nullptr, nullptr}, false, false},   {"Comment", {"Comment", nullptr}, true, true},
    {"Identifier", {"Identifier", nullptr}, true, true}, {"Function", {"Function", nullptr}, true, true},
    {"Gutter", {nullptr, nullptr}, false, false},        {"Keyword", {"Keyword", nullptr}, true, true},
    {"Number", {"Number", nullptr}, true, true},         {"String ('..')", {"String", nullptr}, true, true},
    {"String (\"..\")", {"String", nullptr}, true, true}, {"Symbol", {"Symbol", "Default"}, true, true},
    {"Highlighted Text", {nullptr, nullptr}, true, false}, {"Plain Text", {nullptr, nullptr}, false, false},
};

// Returns a pointer into the constant table, or nullptr for an unknown caption. The empty caption,
// which callers pass when no row is selected, matches no row and gives nullptr too.
const TTextItem* FindTextItem(const QString& caption) {
    for (const TTextItem& t : kTextItems)
        if (caption == QLatin1String(t.Caption)) return &t;
    return nullptr;
}

// The code template text as the user edits it: the caret as "|", a bar doubled
QString EditableBody(const TCodeTemplate& t) {
    // Goes through the file writer with a one-template list and cuts off the header line, so the
    // text has the notation that WriteBackCodeTemplate later feeds to the parser.
    const QString file = WriteCodeTemplates({t});
    const qsizetype eol = file.indexOf(QStringLiteral("\r\n"));
    QString body = file.mid(eol + 2);
    // One line break at the end is dropped, not all of them, so blank lines that close a template
    // stay visible to the user.
    if (body.endsWith(QStringLiteral("\r\n"))) body.chop(2);
    return body;
}

}  // namespace

QStringList TfrmPreferences::TextItems() {
    QStringList out;
    for (const TTextItem& t : kTextItems) out << QLatin1String(t.Caption);
    return out;
}

// ---- Editor Highlighting --------------------------------------------------------------------------

void TfrmPreferences::BuildHighlighting() {
    QWidget* p = NewPage(4, tr("Editor Highlighting"), tr("Here you can change the fonts and colours of the SQL and code editors."), 7922);
    // The number must be the one given to NewPage above, since Body finds the page's layout by
    // that index.
    QVBoxLayout* v = Body(4);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Color scheme"), p));
    cbSchemes = new QComboBox(p);
    cbSchemes->setObjectName(QStringLiteral("cbSchemes"));
    cbSchemes->setMinimumWidth(160);
    top->addWidget(cbSchemes);
    btnSaveScheme = new QPushButton(tr("Save Current Color Scheme"), p);
    btnSaveScheme->setObjectName(QStringLiteral("btnSaveScheme"));
    top->addWidget(btnSaveScheme);
    top->addStretch();
    v->addLayout(top);
    auto* fonts = new QGridLayout;
    cbFont = new QFontComboBox(p);
    cbFont->setObjectName(QStringLiteral("EditorFont"));
    cbCharset = new QComboBox(p);
    cbCharset->setObjectName(QStringLiteral("cbCharset"));
    seFontSize = new QSpinBox(p);
    seFontSize->setObjectName(QStringLiteral("EditorFontsize"));
    seFontSize->setRange(1, 72);
    seGutter = new QSpinBox(p);
    seGutter->setObjectName(QStringLiteral("EditorGutterWidth"));
    // The same bounds as in LoadHighlighting's qBound; change both together.
    seGutter->setRange(20, 50);
    cbLineNumbers = new QCheckBox(tr("Line numbers"), p);
    cbLineNumbers->setObjectName(QStringLiteral("EditorLineNumbers"));
    cbLineNumbers->setToolTip(tr("Show Line Numbers In Editors"));
    fonts->addWidget(new QLabel(tr("Font"), p), 0, 0);
    fonts->addWidget(cbFont, 0, 1);
    fonts->addWidget(new QLabel(tr("Charset"), p), 0, 2);
    fonts->addWidget(cbCharset, 0, 3);
    fonts->addWidget(new QLabel(tr("Font size"), p), 1, 0);
    fonts->addWidget(seFontSize, 1, 1);
    fonts->addWidget(new QLabel(tr("Guttersize"), p), 1, 2);
    fonts->addWidget(seGutter, 1, 3);
    fonts->addWidget(cbLineNumbers, 1, 4);
    v->addLayout(fonts);
    auto* mid = new QHBoxLayout;
    lbTextItems = new QListWidget(p);
    lbTextItems->setObjectName(QStringLiteral("lbTextItems"));
    lbTextItems->addItems(TextItems());
    lbTextItems->setFixedWidth(170);
    // Room for twelve rows, the length of kTextItems, and 6 pixels more. With a row hint of 18 the
    // list is 222 high. The hint is -1 for an empty list, so the items have to be added first.
    lbTextItems->setFixedHeight(lbTextItems->sizeHintForRow(0) * 12 + 6);
    mid->addWidget(lbTextItems);
    auto* attrs = new QVBoxLayout;
    auto* colorRow = new QFormLayout;
    swForeground = new TColorSwatch(p);
    swForeground->setObjectName(QStringLiteral("swForeground"));
    swBackground = new TColorSwatch(p);
    swBackground->setObjectName(QStringLiteral("swBackground"));
    colorRow->addRow(tr("Color"), swForeground);
    colorRow->addRow(tr("Background color"), swBackground);
    attrs->addLayout(colorRow);
    auto* ta = new QGroupBox(tr("Text Attributes"), p);
    auto* tav = new QVBoxLayout(ta);
    cbBold = new QCheckBox(tr("Bold"), ta);
    cbItalic = new QCheckBox(tr("Italic"), ta);
    cbUnderline = new QCheckBox(tr("Underline"), ta);
    for (QCheckBox* c : {cbBold, cbItalic, cbUnderline}) {
        tav->addWidget(c);
        // clicked comes from the user's click and not from setChecked, so filling the boxes for
        // another text item does not count as an edit.
        connect(c, &QCheckBox::clicked, this, &TfrmPreferences::AttributesChanged);
    }
    attrs->addWidget(ta);
    attrs->addStretch();
    mid->addLayout(attrs);
    memoExample = new TSyntaxMemo(p);
    memoExample->setObjectName(QStringLiteral("memoExample"));
    QStringList lines;
    for (const char* l : kExample) lines << QLatin1String(l);
    memoExample->setText(lines.join(QLatin1Char('\n')));
    memoExample->setReadOnly(true);
    memoExample->setMinimumHeight(130);
    mid->addStretch();
    v->addLayout(mid);
    v->addWidget(memoExample, 1);

    // The row is not passed on because ShowTextItem reads the current item itself; that way it can
    // also be called after a scheme was loaded.
    connect(lbTextItems, &QListWidget::currentRowChanged, this, [this] { ShowTextItem(); });
    connect(swForeground, &TColorSwatch::ColorChosen, this, &TfrmPreferences::ForegroundChosen);
    connect(swBackground, &TColorSwatch::ColorChosen, this, &TfrmPreferences::BackgroundChosen);
    // activated is sent for a choice by the user, not for setCurrentIndex. LoadHighlighting and
    // SaveCurrentScheme can therefore move the box without loading a scheme over the working one.
    connect(cbSchemes, &QComboBox::activated, this, &TfrmPreferences::SchemeChosen);
    connect(btnSaveScheme, &QPushButton::clicked, this, &TfrmPreferences::SaveCurrentScheme);
    connect(cbFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        // The working scheme holds the font name, and SaveHighlighting takes it from there. This
        // handler must therefore run for the user's choice but not while the page is loaded.
        m_scheme.FontName = f.family();
        // Read before the box is emptied, so that the same charset can be found again in the new
        // font's list.
        const QString charset = cbCharset->currentText();
        cbCharset->clear();
        for (QFontDatabase::WritingSystem ws : QFontDatabase::writingSystems(f.family()))
            cbCharset->addItem(QFontDatabase::writingSystemName(ws));
        // findText gives -1 when the new font lacks the former charset; qMax turns that into 0,
        // the first entry.
        cbCharset->setCurrentIndex(qMax(0, cbCharset->findText(charset)));
        RepaintExample();
    });
    connect(seFontSize, &QSpinBox::valueChanged, this, [this](int size) {
        m_scheme.FontSize = size;
        RepaintExample();
    });
    // The width lives in m_gutterWidth and not in the scheme, as do the line number flag and the
    // gutter, selection and plain text colours.
    connect(seGutter, &QSpinBox::valueChanged, this, [this](int width) {
        m_gutterWidth = width;
        RepaintExample();
    });
    connect(cbLineNumbers, &QCheckBox::toggled, this, [this](bool on) {
        m_lineNumbers = on;
        RepaintExample();
    });
    // Load and save run with the editors group. Between them the handlers change m_scheme and the
    // colour members of the dialog, not the settings.
    m_bindings[gEditors].push_back({[this] { LoadHighlighting(); }, [this] { SaveHighlighting(); }});
}

// Fills the working copy in m_scheme and the members beside it, then the controls, then the
// example. The steps depend on this order: the settings' font must be laid over the scheme, and
// the controls are set from the settings.
void TfrmPreferences::LoadHighlighting() {
    // 1. the schemes on disk, none chosen
    cbSchemes->clear();
    cbSchemes->addItems(ColorSchemeNames());
    // Adding items to an empty combo box makes the first one current. Without this the page would
    // name a scheme that was never loaded.
    cbSchemes->setCurrentIndex(-1);
    // 2. the main window's scheme with its function style
    if (ShellServices().SyntaxParser && !ShellServices().SyntaxParser->Scheme.Styles.isEmpty()) {
        // A copy: edits stay in the dialog until SaveHighlighting hands them back, so Cancel
        // leaves the parser's scheme as it was.
        m_scheme = ShellServices().SyntaxParser->Scheme;
    } else {
        // Without a usable parser the declared scheme is the base. Empty stored bytes leave it in
        // place, and so does an exception, because the assignment happens after FromBytes has
        // returned.
        m_scheme = TSyntaxScheme::Declared();
        try {
            const QByteArray stored = ReadColorScheme();
            if (!stored.isEmpty()) m_scheme = TSyntaxScheme::FromBytes(stored);
        } catch (const Exception&) {
        }
    }
    EnsureFunctionKeywordSet(m_scheme);
    // SchemeChosen makes the same two calls, so the Function row finds its style whichever way the
    // scheme came in.
    m_scheme.EnsureStyle(QStringLiteral("Function"));
    // 3. the example from the settings
    const TEditorSettings s = ReadEditorSettings();
    m_plainColor = s.PlainTextColor;
    m_selColor = s.SelColor;
    m_selBColor = s.SelBColor;
    m_bColor = KLR_StringToColor(EditorSettingValue(QStringLiteral("EditorBColor")), KLRColor::clWindow);
    m_gutterColor = KLR_StringToColor(EditorSettingValue(QStringLiteral("EditorGutterColor")), KLRColor::clBtnFace);
    m_gutterWidth = s.GutterWidth;
    m_lineNumbers = s.LineNumbers;
    // The settings win over the font stored in the scheme, so these two lines must come after
    // m_scheme has been filled.
    m_scheme.FontName = s.Font;
    m_scheme.FontSize = s.FontSize;
    // Unblocked, the boxes would write back what they show: a substitute font, or a size cut to
    // 1..72, would replace the stored value in m_scheme although the user changed nothing. The
    // example would also be painted several times with half the values.
    const QSignalBlocker b1(cbFont), b2(seFontSize), b3(seGutter), b4(cbLineNumbers);
    cbFont->setCurrentFont(QFont(s.Font));
    // Filled by hand, because the font box's handler, which normally does this, is blocked here.
    cbCharset->clear();
    for (QFontDatabase::WritingSystem ws : QFontDatabase::writingSystems(cbFont->currentText()))
        cbCharset->addItem(QFontDatabase::writingSystemName(ws));
    seFontSize->setValue(s.FontSize);
    // A GutterWidth of 60 shows as 50 in the box, but m_gutterWidth keeps 60, and 60 is saved
    // unless the user changes the box.
    seGutter->setValue(qBound(20, s.GutterWidth, 50));
    cbLineNumbers->setChecked(s.LineNumbers);
    RepaintExample();
}

// Writes from m_scheme and the members, not from the controls, so a value the user left alone goes
// back as it was read.
void TfrmPreferences::SaveHighlighting() {
    // The font the settings name, unless the user chose another: the box shows a stand-in for a
    // font this machine lacks, and its size box a bounded size
    SetSettingText(QStringLiteral("EditorFont"), m_scheme.FontName);
    SetSettingText(QStringLiteral("EditorFontsize"), QString::number(m_scheme.FontSize));
    // Colours are stored as decimal text of their integer value.
    SetSettingText(QStringLiteral("EditorBColor"), QString::number(m_bColor));
    SetSettingText(QStringLiteral("EditorGutterColor"), QString::number(m_gutterColor));
    SetSettingText(QStringLiteral("EditorGutterWidth"), QString::number(m_gutterWidth));
    SetSettingText(QStringLiteral("EditorSelColor"), QString::number(m_selColor));
    SetSettingText(QStringLiteral("EditorSelBColor"), QString::number(m_selBColor));
    SetSettingFlag(QStringLiteral("EditorLineNumbers"), m_lineNumbers);
    SetSettingText(QStringLiteral("EditorPlainTextColor"), QString::number(m_plainColor));
    WriteColorScheme(m_scheme.ToBytes());
    // The parser may be absent; then the stored scheme alone carries the change. Changed comes
    // after the assignment, so whatever reacts to it finds the new scheme in place.
    if (ShellServices().SyntaxParser) {
        ShellServices().SyntaxParser->Scheme = m_scheme;
        ShellServices().SyntaxParser->Changed();
    }
}

// Gives indexes into m_scheme.Styles: two for "Symbol", none for "Gutter" or for no selection, so
// the loops of the callers then do nothing. It is not const because EnsureStyle works on m_scheme
// itself. Indexes, unlike references, stay usable if the list of styles grows.
QList<int> TfrmPreferences::ItemStyles(const QString& item) {
    QList<int> out;
    const TTextItem* t = FindTextItem(item);
    if (!t) return out;
    for (const char* name : t->Styles)
        if (name) out << m_scheme.EnsureStyle(QLatin1String(name));
    return out;
}

// Brings the swatches and boxes in line with the selected row. It has to be called again whenever
// the colours change without a change of row, as SchemeChosen does.
void TfrmPreferences::ShowTextItem() {
    QListWidgetItem* current = lbTextItems->currentItem();
    const QString item = current ? current->text() : QString();
    const TTextItem* t = FindTextItem(item);
    // Makes AttributesChanged return at once while the boxes below are being set.
    m_showingItem = true;
    // Enabled for each known row. For Background, Gutter and Plain Text this swatch edits the
    // row's one colour, even where that colour is a background.
    swForeground->setEnabled(t != nullptr);
    swBackground->setEnabled(t && t->Background);
    for (QCheckBox* c : {cbBold, cbItalic, cbUnderline}) {
        c->setEnabled(t && t->Attributes);
        // Clears the marks left from the row shown before; a disabled box would otherwise still
        // show them.
        if (!(t && t->Attributes)) c->setChecked(false);
    }
    if (item == QLatin1String("Background")) {
        swForeground->SetColor(m_bColor);
        // This swatch is disabled for the row, so the colour is just a neutral filling. The same
        // goes for Gutter and Plain Text below.
        swBackground->SetColor(KLRColor::clBtnFace);
    } else if (item == QLatin1String("Gutter")) {
        swForeground->SetColor(m_gutterColor);
        swBackground->SetColor(KLRColor::clBtnFace);
    } else if (item == QLatin1String("Highlighted Text")) {
        swForeground->SetColor(m_selColor);
        swBackground->SetColor(m_selBColor);
    } else if (item == QLatin1String("Plain Text")) {
        swForeground->SetColor(m_plainColor);
        swBackground->SetColor(KLRColor::clBlack);
    } else if (t) {
        const QList<int> styles = ItemStyles(item);
        // first() needs a list that is not empty. The four rows without styles are handled by the
        // branches above, so any row that gets here has at least one. The indexes are fetched
        // before the reference is taken, since ItemStyles may alter Styles.
        const TSchemeStyle& s = m_scheme.Styles.at(styles.first());
        // A negative colour means the style has none of its own, and the general colour is shown
        // in its place. With FontColor -1 and m_plainColor 255 the swatch shows 255, while the
        // style keeps -1 until the user picks a colour.
        swForeground->SetColor(s.FontColor < 0 ? m_plainColor : s.FontColor);
        swBackground->SetColor(s.BackColor < 0 ? m_bColor : s.BackColor);
        cbBold->setChecked(s.Bold);
        cbItalic->setChecked(s.Italic);
        cbUnderline->setChecked(s.Underline);
    }
    m_showingItem = false;
}

// Sends the colour to where the selected row keeps it: a member for the four rows without styles,
// otherwise FontColor of the row's styles.
void TfrmPreferences::ForegroundChosen(int color) {
    const QString item = lbTextItems->currentItem() ? lbTextItems->currentItem()->text() : QString();
    if (item == QLatin1String("Background")) {
        // Styles painted on the old background move along with it, the others keep theirs. With
        // m_bColor 100, a style on 100 and one on 200, choosing 300 gives 300 and 200. The old
        // value is needed for the comparison, so m_bColor changes after the loop.
        const int old = m_bColor;
        for (TSchemeStyle& s : m_scheme.Styles)
            if (s.BackColor == old) s.BackColor = color;
        m_bColor = color;
    } else if (item == QLatin1String("Gutter")) {
        m_gutterColor = color;
    } else if (item == QLatin1String("Highlighted Text")) {
        m_selColor = color;
    } else if (item == QLatin1String("Plain Text")) {
        m_plainColor = color;
    } else {
        for (int i : ItemStyles(item)) m_scheme.Styles[i].FontColor = color;
    }
    RepaintExample();
}

// Highlighted Text is the one row without styles whose background swatch is enabled; the other
// three never offer this choice, so they need no branch.
void TfrmPreferences::BackgroundChosen(int color) {
    const QString item = lbTextItems->currentItem() ? lbTextItems->currentItem()->text() : QString();
    if (item == QLatin1String("Highlighted Text")) {
        m_selBColor = color;
    } else {
        for (int i : ItemStyles(item)) m_scheme.Styles[i].BackColor = color;
    }
    RepaintExample();
}

void TfrmPreferences::AttributesChanged() {
    if (m_showingItem) return;
    const QString item = lbTextItems->currentItem() ? lbTextItems->currentItem()->text() : QString();
    // All three boxes are written at every click. They were filled from the row's first style, so
    // for Symbol a click also brings the second style's attributes in line with the first.
    for (int i : ItemStyles(item)) {
        m_scheme.Styles[i].Bold = cbBold->isChecked();
        m_scheme.Styles[i].Italic = cbItalic->isChecked();
        m_scheme.Styles[i].Underline = cbUnderline->isChecked();
    }
    RepaintExample();
}

// Paints from m_scheme and the members, so callers must have stored the new value before they call
// it.
void TfrmPreferences::RepaintExample() {
    const QColor background = KLR_ColorToQColor(m_bColor);
    // the example colours SQL words: the scheme's sets filled with a server's word lists
    TSyntaxScheme shown = m_scheme;
    // Done on the copy so that the word lists stay out of m_scheme, which SaveHighlighting stores
    // and gives to the parser.
    PrepareSchemeForSchemaType(shown, stFirebird);
    memoExample->SyntaxLexer()->Apply(shown, stFirebird, m_scheme.FontName, m_scheme.FontSize, m_plainColor, background);
    memoExample->setPaper(background);
    // Margin 0 is the gutter. It keeps its width when the line numbers are off, so the user still
    // sees the effect of the width and the colour.
    memoExample->setMarginWidth(0, m_gutterWidth);
    memoExample->setMarginLineNumbers(0, m_lineNumbers);
    memoExample->setMarginsBackgroundColor(KLR_ColorToQColor(m_gutterColor));
    memoExample->setSelectionForegroundColor(KLR_ColorToQColor(m_selColor));
    memoExample->setSelectionBackgroundColor(KLR_ColorToQColor(m_selBColor));
}

void TfrmPreferences::SchemeChosen(int index) {
    if (index < 0) return;
    // Loaded into locals, so a scheme that fails to load leaves the working one and its colours
    // untouched.
    TSyntaxScheme scheme;
    TSchemeColors colors;
    try {
        LoadColorScheme(cbSchemes->itemText(index), scheme, colors);
    } catch (const Exception& e) {
        Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
        return;
    }
    m_scheme = scheme;
    // These three colours come beside the scheme. The gutter colour and the plain text colour are
    // not among them and stay as the user had them.
    m_selColor = colors.SelColor;
    m_selBColor = colors.SelBColor;
    m_bColor = colors.BColor;
    EnsureFunctionKeywordSet(m_scheme);
    m_scheme.EnsureStyle(QStringLiteral("Function"));
    // The row has not changed, so the list sends no signal and the swatches must be refreshed by
    // hand, after the new colours are in place.
    ShowTextItem();
    // Keeps the font handler from replacing the scheme's font name with the substitute the box may
    // show on this machine.
    const QSignalBlocker b1(cbFont), b2(seFontSize);
    if (!m_scheme.FontName.isEmpty()) cbFont->setCurrentFont(QFont(m_scheme.FontName));
    if (m_scheme.FontSize > 0) seFontSize->setValue(m_scheme.FontSize);
    // A scheme without a font takes the one in the box, so that the example and a later save have
    // a name to work with.
    m_scheme.FontName = m_scheme.FontName.isEmpty() ? cbFont->currentText() : m_scheme.FontName;
    RepaintExample();
}

// The scheme goes to SaveColorScheme as soon as the name is accepted, without waiting for OK. What
// is saved is the working copy, with edits not yet taken over by the settings.
void TfrmPreferences::SaveCurrentScheme() {
    QString name = QStringLiteral("custom scheme");
    if (!Prompter().InputQuery(tr("Save Color Scheme"), tr("Enter color scheme name: "), name, this)) return;
    // Trimmed before the check and the search, so " dark " is saved and listed as "dark".
    name = name.trimmed();
    if (!IsValidSchemeName(name)) {
        Prompter().MessageDlg(tr("\"%1\" cannot be the name of a colour scheme: it may not hold \"/\", \"\\\" or \"..\".").arg(name),
                              mtError, mbOK, this);
        return;
    }
    // The same three colours that SchemeChosen reads back; a colour added to one side must be
    // added to the other.
    TSchemeColors colors;
    colors.SelColor = m_selColor;
    colors.SelBColor = m_selBColor;
    colors.BColor = m_bColor;
    try {
        SaveColorScheme(name, m_scheme, colors);
    } catch (const Exception& e) {
        Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
        return;
    }
    // Saving under a name already listed selects that entry rather than adding a second one.
    int i = cbSchemes->findText(name);
    if (i < 0) {
        cbSchemes->addItem(name);
        i = cbSchemes->count() - 1;
    }
    cbSchemes->setCurrentIndex(i);
}

// ---- Object templates ---------------------------------------------------------------------------

void TfrmPreferences::BuildObjectTemplates() {
    QWidget* p = NewPage(8, tr("Object Templates"),
                         tr("Templates for Views, Stored Procedures and Triggers. Use these for a consistent start when creating a new object."),
                         7950);
    QVBoxLayout* v = Body(8);
    v->addWidget(Check(p, gTemplates, tr("Use Object Templates"), QStringLiteral("UseTemplates")));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Folder"), p));
    // Made directly and not with Edit, because the folder has its own path: the binding below
    // loads it and SaveTemplates stores it in its completed form.
    edTemplateFolder = new QLineEdit(p);
    edTemplateFolder->setObjectName(QStringLiteral("TemplateFolder"));
    row->addWidget(edTemplateFolder, 1);
    btnTemplateFolder = new QToolButton(p);
    btnTemplateFolder->setObjectName(QStringLiteral("btnTemplateFolder"));
    btnTemplateFolder->setText(QStringLiteral("..."));
    row->addWidget(btnTemplateFolder);
    v->addLayout(row);
    auto* h = new QHBoxLayout;
    lbObjectTemplates = new QListWidget(p);
    lbObjectTemplates->setObjectName(QStringLiteral("lbObjectTemplates"));
    lbObjectTemplates->setMaximumWidth(220);
    h->addWidget(lbObjectTemplates);
    auto* tv = new QVBoxLayout;
    tv->addWidget(new QLabel(tr("Text"), p));
    memoObjectTemplate = new QPlainTextEdit(p);
    memoObjectTemplate->setObjectName(QStringLiteral("memoObjectTemplate"));
    tv->addWidget(memoObjectTemplate, 1);
    h->addLayout(tv, 1);
    v->addLayout(h, 1);
    v->addWidget(Label(tr("%D - date/time, %B - database name, %U - connected user, %TAB% - current table (trigger template only), "
                          "%USER% - user name, %COMPANY% - company name"),
                       p));
    connect(lbObjectTemplates, &QListWidget::currentRowChanged, this, [this] { ObjectTemplateSelected(); });
    connect(memoObjectTemplate, &QPlainTextEdit::textChanged, this, &TfrmPreferences::ObjectTemplateEdited);
    connect(btnTemplateFolder, &QToolButton::clicked, this, &TfrmPreferences::ChangeTemplateFolder);
    // The folder must be set first, since both lists read it through TemplateFolderOfEdit. The
    // code template list belongs to page 9, so that page has to be built before this runs. There
    // is no save function here because SaveTemplates does the work and collects errors; calling an
    // empty std::function throws, so whoever runs the bindings has to test for it.
    m_bindings[gTemplates].push_back({[this] {
                                          edTemplateFolder->setText(SettingText(QStringLiteral("TemplateFolder")));
                                          LoadCodeTemplateList(true);
                                          LoadObjectTemplateList();
                                      },
                                      nullptr});
}

// The one place that turns the edit's text into a folder: blank gives the default folder, anything
// else ends in a slash. On Windows "C:\tpl" becomes "C:/tpl/".
QString TfrmPreferences::TemplateFolderOfEdit() const {
    QString folder = edTemplateFolder->text().trimmed();
    if (folder.isEmpty()) return DefaultTemplateFolder();
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

void TfrmPreferences::LoadObjectTemplateList() {
    // Clearing and filling would move the current row and run ObjectTemplateSelected with list and
    // m_templateFiles out of step. The call at the end does it once, when both agree.
    const QSignalBlocker block(lbObjectTemplates);
    lbObjectTemplates->clear();
    const bool ok = LoadObjectTemplates(TemplateFolderOfEdit(), m_templateFiles);
    // The rows must stand in the order of m_templateFiles, because the row number is used as the
    // index into it. What was read is listed even when the load reports an error.
    for (const TObjectTemplateFile& f : m_templateFiles) lbObjectTemplates->addItem(f.Caption());
    if (!ok)
        Prompter().MessageDlg(tr("Error reading Object Template files in ") + QDir::toNativeSeparators(TemplateFolderOfEdit()), mtError, mbOK, this);
    lbObjectTemplates->setCurrentRow(lbObjectTemplates->count() > 0 ? 0 : -1);
    ObjectTemplateSelected();
}

void TfrmPreferences::ObjectTemplateSelected() {
    const int row = lbObjectTemplates->currentRow();
    // Without this, setPlainText would look like typing and ObjectTemplateEdited would write the
    // text straight back into the file entry.
    const QSignalBlocker block(memoObjectTemplate);
    if (row < 0 || row >= int(m_templateFiles.size())) {
        memoObjectTemplate->clear();
        // With no template selected there is nowhere to store text, so the memo is locked and
        // greyed.
        memoObjectTemplate->setReadOnly(true);
        QPalette pal = memoObjectTemplate->palette();
        pal.setColor(QPalette::Base, KLR_ColorToQColor(KLRColor::clBtnFace));
        memoObjectTemplate->setPalette(pal);
        return;
    }
    memoObjectTemplate->setReadOnly(false);
    // An empty palette takes away the grey base set above and lets the memo inherit its colours
    // again.
    memoObjectTemplate->setPalette(QPalette());
    memoObjectTemplate->setPlainText(m_templateFiles[row].Source());
}

// Keeps the entry in m_templateFiles current with each change of the text, so changing rows needs
// no write-back. The disk is not touched before SaveTemplates.
void TfrmPreferences::ObjectTemplateEdited() {
    const int row = lbObjectTemplates->currentRow();
    if (row < 0 || row >= int(m_templateFiles.size()) || memoObjectTemplate->isReadOnly()) return;
    m_templateFiles[row].SetSource(memoObjectTemplate->toPlainText());
}

// The object templates are reloaded in every case. The code templates are reloaded if the new
// folder has its own; otherwise the present list stays and SaveTemplates writes it to the new
// folder.
void TfrmPreferences::ChangeTemplateFolder() {
    m_browse->StartingFolder = TemplateFolderOfEdit();
    if (!m_browse->Execute()) return;
    QString folder = m_browse->SelectedFolder();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    edTemplateFolder->setText(folder);
    // SaveTemplates writes m_templateFiles to the folder in the edit, so entries of the former
    // folder must not remain once that folder has changed.
    m_templateFiles.clear();
    LoadObjectTemplateList();
    // A folder with its own code templates shows them, so OK does not overwrite them
    if (HasOwnCodeTemplates(folder)) LoadCodeTemplateList(true);
}

// The two saves have a try block each, so a failure with the object templates does not keep the
// code templates from being written. Messages are added to errors for the caller to show.
void TfrmPreferences::SaveTemplates(QStringList& errors) {
    const QString folder = TemplateFolderOfEdit();
    try {
        SaveObjectTemplates(folder, m_templateFiles);
    } catch (const Exception& e) {
        errors << e.Message();
    }
    SetTemplateFolder(folder);
    // Stores the completed folder: a blank edit is saved as the default folder's path, not as
    // blank.
    SetSettingText(QStringLiteral("TemplateFolder"), folder);
    // Text still in the fields may not have reached the list yet, since they are written back when
    // they lose the focus. It has to come before the save.
    WriteBackCodeTemplate();
    try {
        SaveCodeTemplates(folder, m_codeTemplates);
    } catch (const Exception& e) {
        errors << e.Message();
    }
}

// ---- Code templates -------------------------------------------------------------------------------

void TfrmPreferences::BuildCodeTemplates() {
    QWidget* p = NewPage(9, tr("Code Templates"), tr("Type a shortcut name in a code editor and press Ctrl+J to expand it."), 7952);
    QVBoxLayout* v = Body(9);
    auto* h = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    lbCodeTemplates = new QListWidget(p);
    lbCodeTemplates->setObjectName(QStringLiteral("lbCodeTemplates"));
    left->addWidget(lbCodeTemplates, 1);
    btnNewCodeTemplate = new QPushButton(tr("New Code Template"), p);
    btnNewCodeTemplate->setObjectName(QStringLiteral("btnNewCodeTemplate"));
    btnDeleteCodeTemplate = new QPushButton(tr("Delete Code Template"), p);
    btnDeleteCodeTemplate->setObjectName(QStringLiteral("btnDeleteCodeTemplate"));
    left->addWidget(btnNewCodeTemplate);
    left->addWidget(btnDeleteCodeTemplate);
    h->addLayout(left);
    auto* form = new QFormLayout;
    edShortcut = new QLineEdit(p);
    edShortcut->setObjectName(QStringLiteral("edShortcut"));
    edDescription = new QLineEdit(p);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    memoExpandsTo = new QPlainTextEdit(p);
    memoExpandsTo->setObjectName(QStringLiteral("memoExpandsTo"));
    form->addRow(tr("Shortcut Name"), edShortcut);
    form->addRow(tr("Description"), edDescription);
    form->addRow(tr("Expands to"), memoExpandsTo);
    h->addLayout(form, 1);
    v->addLayout(h, 1);
    v->addWidget(Label(tr("A \"|\" marks where the cursor goes after the expansion; \"||\" stands for a bar."), p));
    // The order matters: the fields still hold the former template, so they are written back under
    // the old m_codeIndex before it moves. The other way round, the old text would overwrite the
    // template just selected.
    connect(lbCodeTemplates, &QListWidget::currentRowChanged, this, [this] {
        if (m_showingCode) return;
        WriteBackCodeTemplate();
        m_codeIndex = lbCodeTemplates->currentRow();
        ShowCodeTemplate();
    });
    // textEdited is sent for typing but not for setText, so showing another template does not come
    // through here. The list follows the name at every key.
    connect(edShortcut, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_codeIndex < 0 || m_codeIndex >= m_codeTemplates.size()) return;
        m_codeTemplates[m_codeIndex].Name = text;
        lbCodeTemplates->item(m_codeIndex)->setText(text);
    });
    connect(edShortcut, &QLineEdit::editingFinished, this, &TfrmPreferences::WriteBackCodeTemplate);
    connect(edDescription, &QLineEdit::editingFinished, this, &TfrmPreferences::WriteBackCodeTemplate);
    // QPlainTextEdit has no editingFinished signal, so the loss of focus is caught in eventFilter
    // instead.
    memoExpandsTo->installEventFilter(this);
    connect(btnNewCodeTemplate, &QPushButton::clicked, this, &TfrmPreferences::NewCodeTemplate);
    connect(btnDeleteCodeTemplate, &QPushButton::clicked, this, &TfrmPreferences::DeleteCodeTemplate);
}

// The event is passed on in any case, so the memo still handles its own loss of focus.
bool TfrmPreferences::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memoExpandsTo && event->type() == QEvent::FocusOut) WriteBackCodeTemplate();
    return QDialog::eventFilter(watched, event);
}

// Replaces the list with that of the folder in the edit. With reportMissing false a missing file
// just leaves whatever the load supplied, without a message.
void TfrmPreferences::LoadCodeTemplateList(bool reportMissing) {
    m_codeTemplates.clear();
    const QString folder = TemplateFolderOfEdit();
    if (!LoadCodeTemplates(folder, m_codeTemplates) && reportMissing)
        Prompter().MessageDlg(tr("Code Template file not found in ") + QDir::toNativeSeparators(folder), mtError, mbOK, this);
    // While the flag is set the row handler returns at once. Otherwise clearing the list would
    // write the fields, still showing an old template, into the newly loaded list.
    m_showingCode = true;
    lbCodeTemplates->clear();
    for (const TCodeTemplate& t : m_codeTemplates) lbCodeTemplates->addItem(t.Name);
    m_codeIndex = -1;
    lbCodeTemplates->setCurrentRow(-1);
    m_showingCode = false;
    ShowCodeTemplate();
}

// Fills the fields from m_codeIndex, or empties them when it points at nothing. Setting them from
// code does not trigger a write-back, as textEdited and editingFinished are not sent for it.
void TfrmPreferences::ShowCodeTemplate() {
    if (m_codeIndex < 0 || m_codeIndex >= m_codeTemplates.size()) {
        edShortcut->clear();
        edDescription->clear();
        memoExpandsTo->clear();
        return;
    }
    const TCodeTemplate& t = m_codeTemplates.at(m_codeIndex);
    edShortcut->setText(t.Name);
    edDescription->setText(t.Description);
    memoExpandsTo->setPlainText(EditableBody(t));
}

// Takes the fields into the template at m_codeIndex. Calling it again without an edit is harmless,
// so callers use it freely before they change the index or save.
void TfrmPreferences::WriteBackCodeTemplate() {
    if (m_codeIndex < 0 || m_codeIndex >= m_codeTemplates.size()) return;
    TCodeTemplate& t = m_codeTemplates[m_codeIndex];
    t.Name = edShortcut->text();
    t.Description = edDescription->text();
    // The memo's text is parsed as a small template file with a made-up header, so the bars are
    // read just as in a stored file: "a||b|c" gives the body "a|bc" with the caret between b and
    // c. The memo returns "\n" line ends, while the header and the text passed on use "\r\n".
    const QList<TCodeTemplate> parsed =
        ParseCodeTemplates(QStringLiteral("[x]\r\n") + memoExpandsTo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    t.Body = parsed.isEmpty() ? QString() : parsed.first().Body;
    // -1 stands for no caret mark.
    t.CaretOffset = parsed.isEmpty() ? -1 : parsed.first().CaretOffset;
    if (QListWidgetItem* item = lbCodeTemplates->item(m_codeIndex)) item->setText(t.Name);
}

void TfrmPreferences::NewCodeTemplate() {
    // Before the index moves, so that pending text goes to the template it was typed for.
    WriteBackCodeTemplate();
    TCodeTemplate t;
    t.Name = QStringLiteral("<new>");
    m_codeTemplates.append(t);
    // The fields still show the former template. Without the flag, selecting the new row would
    // write them into the new entry, because m_codeIndex already points there.
    m_showingCode = true;
    lbCodeTemplates->addItem(t.Name);
    m_codeIndex = int(m_codeTemplates.size()) - 1;
    lbCodeTemplates->setCurrentRow(m_codeIndex);
    m_showingCode = false;
    ShowCodeTemplate();
    // The user can replace the placeholder name at once. Names are not compared, so pressing the
    // button twice gives two "<new>" entries.
    edShortcut->setFocus();
}

void TfrmPreferences::DeleteCodeTemplate() {
    if (m_codeIndex < 0 || m_codeIndex >= m_codeTemplates.size()) return;
    WriteBackCodeTemplate();
    m_codeTemplates.removeAt(m_codeIndex);
    // Taking the row out moves the selection. Unsilenced, the handler would write the deleted
    // template's fields into the one that has moved up to its index.
    m_showingCode = true;
    // takeItem gives up ownership, so the item must be deleted here.
    delete lbCodeTemplates->takeItem(m_codeIndex);
    // The first template is shown next, whichever was deleted: with three, removing index 2
    // selects 0. When the last one goes, -1 makes ShowCodeTemplate empty the fields.
    m_codeIndex = m_codeTemplates.isEmpty() ? -1 : 0;
    lbCodeTemplates->setCurrentRow(m_codeIndex);
    m_showingCode = false;
    ShowCodeTemplate();
}

