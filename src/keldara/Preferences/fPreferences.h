// The modal dialog "Preferences": a tree of 22 pages beside the page shown, over the settings
// store and the stores of uPreferencesStores (syntax colours, object and code templates,
// suppressed dialogs). Every page is loaded from the store when the dialog is made; nothing is
// written before "OK", which saves every page, writes the whole store and applies the new
// clipboard size, template folder and syntax colours; after it closes with OK the logo and the
// main window's colour follow. "Cancel" and Escape write nothing. The dialog frees itself when it
// closes. Controls that stand for a setting carry the setting's name as their object name, so
// tests reach them. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtWidgets/QDialog>
#include <QtWidgets/QToolButton>

#include "uPreferencesStores.h"
#include "uSyntaxScheme.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TSyntaxMemo;
class TtvBrowseForFolderDialog;

// A small coloured shape; a click opens the colour dialog (through the prompter) preset with its
// colour and repaints it with the one chosen
class TColorSwatch : public QToolButton {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* parent = nullptr);
    int Color() const { return m_color; }
    void SetColor(int color);
    // Opens the colour dialog; true when a colour was chosen
    bool Choose();
signals:
    void ColorChosen(int color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_color = 0;
};

class TfrmPreferences : public QDialog {
    Q_OBJECT
public:
    static constexpr int PageCount = 22;

    // Makes the dialog, loads every page and shows the page of that absolute tree index (none
    // selected for an index without a node). The caller runs it modally; it frees itself.
    static TfrmPreferences* Create(QWidget* owner, int pageIndex);
    ~TfrmPreferences() override;

    QTreeWidget* tvPages = nullptr;
    QStackedWidget* pcPages = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The absolute index of the selected node (-1: none) and the page in front
    int SelectedNode() const;
    QWidget* CurrentPage() const;
    QWidget* Page(int index) const;
    void SelectNode(int index);

    // Editor Highlighting
    QListWidget* lbTextItems = nullptr;
    TColorSwatch* swForeground = nullptr;
    TColorSwatch* swBackground = nullptr;
    QCheckBox *cbBold = nullptr, *cbItalic = nullptr, *cbUnderline = nullptr;
    QComboBox* cbSchemes = nullptr;
    QPushButton* btnSaveScheme = nullptr;
    TSyntaxMemo* memoExample = nullptr;
    const TSyntaxScheme& WorkingScheme() const { return m_scheme; }
    int ExampleBackground() const { return m_bColor; }
    // Object Templates
    QLineEdit* edTemplateFolder = nullptr;
    QToolButton* btnTemplateFolder = nullptr;
    QListWidget* lbObjectTemplates = nullptr;
    QPlainTextEdit* memoObjectTemplate = nullptr;
    // Code Templates
    QListWidget* lbCodeTemplates = nullptr;
    QLineEdit* edShortcut = nullptr;
    QLineEdit* edDescription = nullptr;
    QPlainTextEdit* memoExpandsTo = nullptr;
    QPushButton* btnNewCodeTemplate = nullptr;
    QPushButton* btnDeleteCodeTemplate = nullptr;
    const QList<TCodeTemplate>& CodeTemplates() const { return m_codeTemplates; }
    // DSA Dialogs
    QTreeWidget* tvDSA = nullptr;
    // Grids
    QTableWidget* grdAutoClose = nullptr;
    QTableWidget* grdNameTemplates = nullptr;
    QTableWidget* grdVQB = nullptr;
    QTableWidget* grdFontExample = nullptr;
    QSlider* tbDelay = nullptr;
    QLabel* lblDelay = nullptr;
    QToolButton* btnSharedFolder = nullptr;

    // The text items of the highlighting page, in the list's order
    static QStringList TextItems();

    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TfrmPreferences(QWidget* owner);
    struct TBinding {
        std::function<void()> Load, Save;
    };
    enum TGroup { gGeneral, gDSA, gNavigator, gTemplates, gEditors, gObjectEditors, gTools, gVQB, gDataPump, gIB, gFB,
                  gMS, gMy, gNx, gGroupCount };
    std::vector<TBinding> m_bindings[gGroupCount];

    QWidget* NewPage(int index, const QString& heading, const QString& explanation, int helpContext);
    QVBoxLayout* Body(int index) const;
    // Controls bound to a setting
    QCheckBox* Check(QWidget* parent, TGroup group, const QString& caption, const QString& setting);
    QLineEdit* Edit(QWidget* parent, TGroup group, const QString& setting);
    QLineEdit* IntEdit(QWidget* parent, TGroup group, const QString& setting, int low, int high, bool digitsOnly,
                       bool allowMinus = false);
    TColorSwatch* Swatch(QWidget* parent, TGroup group, const QString& setting);
    QComboBox* ComboByText(QWidget* parent, TGroup group, const QString& setting, const QStringList& items);
    QComboBox* ComboByIndex(QWidget* parent, TGroup group, const QString& setting, const QStringList& items);

    void BuildTree();
    void BuildGeneral();
    void BuildDSA();
    void BuildNavigator();
    void BuildEditors();
    void BuildHighlighting();
    void BuildObjectEditors();
    void BuildInsight();
    void BuildTemplates();
    void BuildObjectTemplates();
    void BuildCodeTemplates();
    void BuildNameTemplates();
    void BuildTools();
    void BuildDataPump();
    void BuildVQB();
    void BuildScript();
    void BuildEngines();
    void LoadAll();
    void SaveAll();

    // Editor Highlighting
    void LoadHighlighting();
    void SaveHighlighting();
    void ShowTextItem();
    QList<int> ItemStyles(const QString& item);
    void ForegroundChosen(int color);
    void BackgroundChosen(int color);
    void AttributesChanged();
    void RepaintExample();
    void SchemeChosen(int index);
    void SaveCurrentScheme();

    // Object and code templates
    QString TemplateFolderOfEdit() const;
    void LoadObjectTemplateList();
    void ObjectTemplateSelected();
    void ObjectTemplateEdited();
    void ChangeTemplateFolder();
    void LoadCodeTemplateList(bool reportMissing);
    void ShowCodeTemplate();
    void WriteBackCodeTemplate();
    void NewCodeTemplate();
    void DeleteCodeTemplate();
    void SaveTemplates(QStringList& errors);

    // DSA
    void LoadDSA();

    void BrowseSharedFolder();
    void ApplyGridFontSize();

    QList<QWidget*> m_pages;  // by absolute index; index 20 is the General page
    QColor m_dummy;
    TtvBrowseForFolderDialog* m_browse = nullptr;

    TSyntaxScheme m_scheme;
    int m_bColor = 0, m_gutterColor = 0, m_gutterWidth = 30, m_selColor = 0, m_selBColor = 0, m_plainColor = 0;
    bool m_lineNumbers = true;
    QFontComboBox* cbFont = nullptr;
    QComboBox* cbCharset = nullptr;
    QSpinBox* seFontSize = nullptr;
    QSpinBox* seGutter = nullptr;
    QCheckBox* cbLineNumbers = nullptr;
    bool m_showingItem = false;

    std::vector<TObjectTemplateFile> m_templateFiles;
    QList<TCodeTemplate> m_codeTemplates;
    int m_codeIndex = -1;
    bool m_showingCode = false;

    std::vector<TDSANode> m_dsa;
    bool m_saved = false;
};

// Fills the main window's, the navigator's and the SQL editor's preferences slots
void KLR_InstallPreferences();
