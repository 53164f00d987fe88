// Hints of the program. A hint "short|long" becomes a control's tool tip (short) and status tip
// (long). A hint starting with "//MULTI" (letter case ignored) is shown as a multi-line hint:
// the rest of the text, one line per line break; a line "/B..." is bold, "/H..." a centred bold
// heading. The property-sheet hint shows name=value lines as a table under a bold title ("Alias"
// or "Header"). Main thread only.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include "uKLR_StringList.h"

class QAction;
class QPainter;

// The control's hint: tool tip and status tip from "short|long" (both the text without a bar);
// the whole text is kept as the property "Hint"
void KLR_SetHint(QWidget* control, const QString& hint);
void KLR_SetHint(QAction* action, const QString& hint);
// The hint of a control: its "Hint" property, else its tool tip
QString KLR_HintOf(const QWidget* control);

// A hint window: frameless, shown under the mouse by the application's hint filter. It owns the
// list it is given (freed when a new one comes and when the window goes); without a list it
// shows the hint text as it is.
class TCustomHintWindow : public QWidget {
    Q_OBJECT
public:
    TCustomHintWindow();
    ~TCustomHintWindow() override;
    // The window's rectangle for a hint; takes `data` (may be nil)
    virtual QRect CalcHintRect(int maxWidth, const QString& hint, KStringList* data);
    // Draws the hint into a painter (also what paintEvent does)
    virtual void Paint(QPainter& p);
    const KStringList* Data() const { return m_data.get(); }
    // Sizes the window from CalcHintRect and shows it at a screen position
    void ActivateHint(const QPoint& at, const QString& hint, KStringList* data);
    // The picture the window draws at its current size
    QImage Render();

protected:
    void paintEvent(QPaintEvent*) override;
    void TakeData(KStringList* data) { m_data.reset(data); }
    QFont BoldFont() const;
    std::unique_ptr<KStringList> m_data;
    QString m_hint;
};

// A bold title ("Alias", else "Header") over rows "name : value" with the separators aligned
class TPropertySheetHintWindow : public TCustomHintWindow {
    Q_OBJECT
public:
    QRect CalcHintRect(int maxWidth, const QString& hint, KStringList* data) override;
    void Paint(QPainter& p) override;
    int NameWidth() const { return m_nameWidth; }
    int SeparatorWidth() const { return m_separatorWidth; }

private:
    int m_nameWidth = 0, m_valueWidth = 0, m_separatorWidth = 0;
};

// Lines with bold lines ("/B") and centred bold headings ("/H"), at most 250 pixels wide
class TMultilineHintWindow : public TCustomHintWindow {
    Q_OBJECT
public:
    static constexpr int MaxTextWidth = 250;
    QRect CalcHintRect(int maxWidth, const QString& hint, KStringList* data) override;
    void Paint(QPainter& p) override;
};

enum class THintWindowClass { Standard, PropertySheet, Multiline };

// What a hint shows: filled by the hint filter, changed by the providers and ShowMultilineHint
struct THintInfo {
    QWidget* HintControl = nullptr;
    QPoint CursorPos;  // screen
    QPoint HintPos;    // screen
    QString HintStr;
    int ReshowTimeout = 0;
    THintWindowClass HintWindowClass = THintWindowClass::Standard;
    KStringList* HintData = nullptr;  // handed to the hint window
};

// A "//MULTI" hint: the text of the control or its first parent with a hint, without the
// marker, as the lines of a multi-line hint 20 pixels below the mouse
void ShowMultilineHint(THintInfo& info, QString& hintText, bool& canShow);

// A builder of special hints (the Enterprise Manager's tree, plan diagram boxes): answers true
// when it filled the hint information for the control
using THintProvider = std::function<bool(QWidget* control, THintInfo& info, QString& hintText)>;
void KLR_AddHintProvider(QObject* owner, THintProvider provider);

// Installs the application-wide hint filter (tool tip events); the window it shows is answered
// by KLR_CurrentHintWindow until it is hidden
void KLR_InstallHintFilter();
TCustomHintWindow* KLR_CurrentHintWindow();
