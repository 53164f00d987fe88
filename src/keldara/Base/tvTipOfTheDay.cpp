/*
 * Builds the tip window on demand, fills it with a random tip and keeps the startup flag in the
 * registry. Execute calls BuildWindow, which lays the controls out from the component's
 * properties; once the dialog has ended, WindowClosed reads the check box and writes the flag.
 * Loaded reads the flag back. The window is held by a weak pointer, which tells Execute whether
 * one is already open.
 */
#include "tvTipOfTheDay.h"

#include <QtCore/QRandomGenerator>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtGui/QScreen>

#include "KPrompter.h"
#include "KRegistry.h"
#include "uKLR_DataSet.h"
#include "uKLR_Exceptions.h"
#include "uResources.h"

namespace {

const QString kFlag = QStringLiteral("TipOfTheDay.ShowTipsAtStartup");

// The picture the component starts with: a bulb of 33 by 40 pixels
QPixmap DefaultPicture() {
    // The resource picture is preferred; the bulb below is drawn only when that one cannot be
    // loaded.
    QPixmap p(KLR_ResourcePath(QStringLiteral("TVTIPPICTURE")));
    if (!p.isNull()) return p;
    QPixmap bulb(33, 40);
    bulb.fill(Qt::transparent);
    QPainter g(&bulb);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x80, 0x60, 0x00), 1.5));
    g.setBrush(QColor(0xFF, 0xE0, 0x40));
    g.drawEllipse(QRectF(4.5, 2.5, 24, 24));
    g.setBrush(QColor(0xA0, 0xA0, 0xA0));
    g.drawRect(QRectF(11.5, 26.5, 10, 9));
    g.drawLine(QPointF(11.5, 30.5), QPointF(21.5, 30.5));
    g.setBrush(QColor(0x60, 0x60, 0x60));
    g.drawRect(QRectF(13.5, 35.5, 6, 3));
    return bulb;
}

// A generator seeded once for the whole run
QRandomGenerator& Random() {
    static QRandomGenerator generator(QRandomGenerator::system()->generate());
    return generator;
}

}  // namespace

TExtraButton& TButtonCollection::Add() {
    auto button = std::make_unique<TExtraButton>();
    // The caption counts from 0 but the position from 1, since position 0 belongs to the Next
    // button. The first button added is thus "ExtraButton0" at position 1.
    button->Caption = QStringLiteral("ExtraButton%1").arg(m_items.size());
    const QPoint at = m_owner->ExtraButtonPosition(int(m_items.size()) + 1);
    button->Left = at.x();
    button->Top = at.y();
    m_items.push_back(std::move(button));
    // The buttons are held by pointer, so this reference survives later calls of Add; Clear ends
    // it.
    return *m_items.back();
}

TtvTipOfTheDay::TtvTipOfTheDay(QObject* owner) : TTolvaneDialog(owner) {
    TipColor = QColor(0xFF, 0xFF, 0xE1);  // clInfoBk
    Picture = DefaultPicture();
    DialogFont = QApplication::font();
    TipFont = QApplication::font();
}

// The window has no Qt parent, so one that is still open must be freed here.
TtvTipOfTheDay::~TtvTipOfTheDay() { delete m_window.data(); }

QString TtvTipOfTheDay::RegistryPath() const { return RegistryKey; }

void TtvTipOfTheDay::Loaded() {
    try {
        KRegistry reg;
        // A value that was never written counts as true, so the tips show until the user turns
        // them off.
        if (reg.OpenKey(RegistryPath(), true) && reg.ValueExists(kFlag)) m_showTipsAtStartup = reg.ReadBool(kFlag);
        else m_showTipsAtStartup = true;
        reg.CloseKey();
    } catch (...) {
        m_showTipsAtStartup = true;
    }
}

void TtvTipOfTheDay::SetDialogWidth(int value) {
    m_width = value;
    RepositionButtons();
}

void TtvTipOfTheDay::SetDialogHeight(int value) {
    m_height = value;
    RepositionButtons();
}

void TtvTipOfTheDay::SetLayout(TTipLayout value) {
    m_layout = value;
    RepositionButtons();
}

QPoint TtvTipOfTheDay::ExtraButtonPosition(int n) const {
    // Buttons on the right go down in steps of 28, at the bottom they go left in steps of 79. With
    // the default 396 by 250, number 0 is at (310, 32) and number 1 at (310, 60); in the bottom
    // layout they are at (232, 197) and (153, 197).
    if (m_layout == layButtonsRight) return QPoint(m_width - 86, n * 28 + 32);
    return QPoint(m_width - n * 79 - 164, m_height - 53);
}

QRect TtvTipOfTheDay::CloseButtonRect() const {
    // One step before number 0 in either layout: y is 4 against 32 on the right, x is 311 against
    // 232 at the bottom.
    if (m_layout == layButtonsRight) return QRect(m_width - 86, 4, 75, 25);
    return QRect(m_width - 85, m_height - 53, 75, 25);
}

QRect TtvTipOfTheDay::NextButtonRect() const { return QRect(ExtraButtonPosition(0), QSize(75, 25)); }

// Runs after each change of size or layout and overwrites a Left or Top set by hand; Width and
// Height stay as they are. A window already open does not move its buttons.
void TtvTipOfTheDay::RepositionButtons() {
    for (int i = 0; i < ExtraButtons.Count(); ++i) {
        const QPoint at = ExtraButtonPosition(i + 1);
        ExtraButtons.Item(i).Left = at.x();
        ExtraButtons.Item(i).Top = at.y();
    }
}

QString TtvTipOfTheDay::RandomTip() {
    if (DataSource && !DataField.isEmpty()) {
        KDataSet* set = DataSource->DataSet;
        if (!set) throw Exception(QStringLiteral("No dataset assigned to TDatasource component ") + DataSource->Name);
        if (!set->Active()) set->Open(true);
        set->First();
        const int count = set->RecordCount();
        // An empty data set gives an empty tip; the Tips list is not used instead.
        if (count <= 0) return QString();
        // The bound is exclusive: 5 records give 0 to 4 steps from the first one. The data set's
        // own cursor is moved and stays on the chosen record.
        const int steps = int(Random().bounded(quint32(count)));
        for (int i = 0; i < steps && !set->Eof(); ++i) set->Next();
        return set->FieldByName(DataField)->AsString();
    }
    // The list must have an entry before one can be picked by index.
    if (Tips.isEmpty()) return QString();
    return Tips.at(int(Random().bounded(quint32(Tips.size()))));
}

// The controls are found by the object names that BuildWindow gives them, so a name must change in
// both places.
QLabel* TtvTipOfTheDay::TipLabel() const { return m_window ? m_window->findChild<QLabel*>(QStringLiteral("lblTip")) : nullptr; }
QCheckBox* TtvTipOfTheDay::ShowTipsCheckBox() const {
    return m_window ? m_window->findChild<QCheckBox*>(QStringLiteral("chkShowTips")) : nullptr;
}
QPushButton* TtvTipOfTheDay::NextButton() const {
    return m_window ? m_window->findChild<QPushButton*>(QStringLiteral("btnNext")) : nullptr;
}

bool TtvTipOfTheDay::Execute() {
    // An open window keeps its tip and its look; properties changed meanwhile count from the next
    // build on.
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return true;
    }
    BuildWindow();
    if (ShowMode == smModal) {
        const QPointer<QDialog> window(m_window);
        Prompter().ExecDialog(*window);
        // The component's destructor deletes the window, so a null pointer here can mean that the
        // component is gone too. Its members may be touched only while the window is alive.
        if (window) {
            WindowClosed();
            delete window.data();
        }
    } else {
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        // Delete-on-close defers the deletion, so the check box still exists when WindowClosed
        // reads it.
        connect(m_window, &QDialog::finished, this, [this] { WindowClosed(); });
        m_window->show();
    }
    return true;
}

void TtvTipOfTheDay::WindowClosed() {
    if (QCheckBox* check = ShowTipsCheckBox()) m_showTipsAtStartup = check->isChecked();
    try {
        KRegistry reg;
        // Thrown only to reach the handler below, which turns the flag to true just as a failed
        // read does. Nothing leaves this method.
        if (!reg.OpenKey(RegistryPath(), true)) throw Exception(QStringLiteral("The key cannot be opened"));
        reg.WriteBool(kFlag, m_showTipsAtStartup);
        reg.CloseKey();
        reg.Flush();
    } catch (...) {
        m_showTipsAtStartup = true;
    }
}

void TtvTipOfTheDay::BuildWindow() {
    auto* w = new QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    w->setObjectName(QStringLiteral("frmTipOfTheDay"));
    w->setWindowTitle(DialogText.Caption);
    w->setFont(DialogFont);
    w->setFixedSize(m_width, m_height);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        w->move(avail.center() - QPoint(m_width / 2, m_height / 2));
    }
    // The right layout leaves a column for the buttons: at width 396 the frame is 301 wide and
    // ends at 305, before the buttons at 310. At the bottom it is 382 wide.
    const int outerWidth = m_layout == layButtonsRight ? m_width - 95 : m_width - 14;
    auto* outer = new QFrame(w);
    outer->setObjectName(QStringLiteral("pnlOuter"));
    outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->setLineWidth(2);
    outer->setGeometry(4, 4, outerWidth, 164);
    auto* inner = new QFrame(outer);
    inner->setObjectName(QStringLiteral("pnlTip"));
    inner->setFrameStyle(QFrame::Box | QFrame::Plain);
    inner->setGeometry(6, 6, outerWidth - 12, 164 - 12);
    inner->setAutoFillBackground(true);
    QPalette pal = inner->palette();
    pal.setColor(QPalette::Window, TipColor);
    inner->setPalette(pal);
    auto* picture = new QLabel(inner);
    picture->setObjectName(QStringLiteral("imgPicture"));
    picture->setPixmap(Picture);
    picture->setGeometry(6, 6, Picture.width(), Picture.height());
    auto* heading = new QLabel(DialogText.DidYouKnow, inner);
    heading->setObjectName(QStringLiteral("lblDidYouKnow"));
    QFont bold = TipFont;
    bold.setBold(true);
    heading->setFont(bold);
    heading->move(Picture.width() + 8, 20);
    heading->adjustSize();
    auto* tip = new QLabel(RandomTip(), inner);
    tip->setObjectName(QStringLiteral("lblTip"));
    tip->setFont(TipFont);
    tip->setWordWrap(true);
    tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text starts under the picture, not beside it. For the 33 by 40 bulb the left edge is 33
    // / 2 + 12 = 28, and the top of 52 clears the picture, which ends at 46.
    const int tipLeft = Picture.width() / 2 + 12;
    tip->setGeometry(tipLeft, 52, inner->width() - tipLeft - 4, inner->height() - 52 - 4);
    auto* check = new QCheckBox(DialogText.ShowTips, w);
    check->setObjectName(QStringLiteral("chkShowTips"));
    check->setGeometry(4, 176, 300, 17);
    check->setChecked(m_showTipsAtStartup);
    auto* close = new QPushButton(DialogText.ButtonClose, w);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setGeometry(CloseButtonRect());
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, w, &QDialog::accept);
    auto* nextTip = new QPushButton(DialogText.ButtonNext, w);
    nextTip->setObjectName(QStringLiteral("btnNext"));
    nextTip->setGeometry(NextButtonRect());
    QObject::connect(nextTip, &QPushButton::clicked, this, [this, tip] { tip->setText(RandomTip()); });
    for (int i = 0; i < ExtraButtons.Count(); ++i) {
        TExtraButton& e = ExtraButtons.Item(i);
        auto* b = new QPushButton(e.Caption, w);
        b->setObjectName(QStringLiteral("btnExtra%1").arg(i));
        b->setGeometry(e.Left, e.Top, e.Width, e.Height);
        // Copied, so the button keeps working when ExtraButtons is changed or cleared while the
        // window is open.
        const std::function<void()> click = e.OnClick;
        QObject::connect(b, &QPushButton::clicked, w, [click] {
            // Calling an empty std::function would throw.
            if (click) click();
        });
    }
    close->setFocus();
    // Set last, so the control getters return nil until the window is complete.
    m_window = w;
}
