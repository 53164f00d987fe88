// The tip-of-the-day component: a list of tips (or a field of a data set), a "Tip of the Day"
// window built on demand with a random tip, a "Next Tip" button, extra buttons, and the flag
// "TipOfTheDay.ShowTipsAtStartup" kept below RegistryKey in the current user's registry.
//
// The window exists while shown (Execute on an open window brings it forward); closing it stores
// the check box into ShowTipsAtStartup and writes it to the registry. smModal runs it through the
// prompter; smOnTop shows it non-modally above the other windows. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <functional>

#include "tvDialog.h"

class KDataSet;
class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class TtvTipOfTheDay;

// Where a data set's tips come from: a named source over a data set (not owned)
class TDataSource {
public:
    QString Name;
    KDataSet* DataSet = nullptr;
};

class TDialogText : public TTolvaneSubProperty {
public:
    QString Caption = QStringLiteral("Tip of the Day");
    QString DidYouKnow = QStringLiteral("Did you know...");
    QString ButtonClose = QStringLiteral("&Close");
    QString ButtonNext = QStringLiteral("&Next Tip");
    QString ShowTips = QStringLiteral("&Show Tips at Startup");
};

enum TTipLayout { layButtonsRight, layButtonsBottom };
enum TTipShowMode { smModal, smOnTop };

class TExtraButton {
public:
    QString Caption;
    int Left = 0;
    int Top = 0;
    int Width = 75;
    int Height = 25;
    std::function<void()> OnClick;
};

// The extra buttons, owned by the component; a new one gets "ExtraButton<n>" and the position
// of its number
class TButtonCollection {
public:
    explicit TButtonCollection(TtvTipOfTheDay* owner) : m_owner(owner) {}
    TExtraButton& Add();
    int Count() const { return int(m_items.size()); }
    TExtraButton& Item(int index) { return *m_items.at(size_t(index)); }
    void Clear() { m_items.clear(); }

private:
    TtvTipOfTheDay* m_owner;
    std::vector<std::unique_ptr<TExtraButton>> m_items;
};

class TtvTipOfTheDay : public TTolvaneDialog {
    Q_OBJECT
public:
    explicit TtvTipOfTheDay(QObject* owner = nullptr);
    ~TtvTipOfTheDay() override;

    // Shows the window (or brings the open one forward); true
    bool Execute() override;
    // Reads ShowTipsAtStartup from the registry (what loading from its form does); a failed
    // read gives true
    void Loaded();

    // Tips from a data set field when both are set
    TDataSource* DataSource = nullptr;
    QString DataField;
    QFont DialogFont;
    QFont TipFont;
    QPixmap Picture;
    TDialogText DialogText;
    QColor TipColor;
    QStringList Tips;
    QString RegistryKey = QStringLiteral("Software");
    TTipShowMode ShowMode = smModal;
    TButtonCollection ExtraButtons{this};

    int DialogWidth() const { return m_width; }
    int DialogHeight() const { return m_height; }
    // Both reposition every button
    void SetDialogWidth(int value);
    void SetDialogHeight(int value);
    TTipLayout Layout() const { return m_layout; }
    void SetLayout(TTipLayout value);
    bool ShowTipsAtStartup() const { return m_showTipsAtStartup; }
    void SetShowTipsAtStartup(bool value) { m_showTipsAtStartup = value; }

    // Button number n: 0 for "Close" and "Next Tip", 1, 2, ... for the extra buttons
    QRect CloseButtonRect() const;
    QRect NextButtonRect() const;
    QPoint ExtraButtonPosition(int number) const;

    // A random tip: a random record's DataField, else a random entry of Tips, else empty.
    // Raises "No dataset assigned to TDatasource component <name>" for a source without a set.
    QString RandomTip();

    // The open window (nil when none) and its controls, for tests and the gallery
    QDialog* Window() const { return m_window.data(); }
    QLabel* TipLabel() const;
    QCheckBox* ShowTipsCheckBox() const;
    QPushButton* NextButton() const;

private:
    void BuildWindow();
    void WindowClosed();
    void RepositionButtons();
    QString RegistryPath() const;

    int m_width = 396;
    int m_height = 250;
    TTipLayout m_layout = layButtonsRight;
    bool m_showTipsAtStartup = true;
    QPointer<QDialog> m_window;
    friend class TButtonCollection;
};
