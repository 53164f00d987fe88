/*
 * The constructor lays out the widgets at fixed pixel positions, and FormCreate then fits the
 * window to the picture and starts the credits, so it has to run after the constructor and before
 * the box is shown. Clicks come in by two roads: the scroller and the glow labels emit their own
 * signals, while the plain labels are watched by eventFilter. Both roads end either in close() or
 * in OpenUrl with one of the two site constants.
 */
#include "fAbout.h"

#include <QtGui/QDesktopServices>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>

#include "KPrompter.h"
#include "uResources.h"
#include "uTVGlowLabel.h"
#include "uTvScroller.h"
#include "verslab.h"

const QString TfrmAbout::kProductSite = QStringLiteral("https://www.keldara.example/");
const QString TfrmAbout::kMakerSite = QStringLiteral("https://www.tolvane.example/");
// Both link handlers test this function before the call, so an empty one turns the links off
// instead of throwing std::bad_function_call.
std::function<void(const QUrl&)> TfrmAbout::OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

namespace {

// The size is in pixels, not points, so the text keeps its proportion to the fixed pixel geometry
// when the screen's font resolution differs.
QFont AboutFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    return f;
}

// Works on a copy of the widget's palette and changes one role, so the other colours stay as they
// were.
void SetTextColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

}  // namespace

// Each string is one entry for the scroller's SetLines; the empty ones separate the sections.
QStringList TfrmAbout::Credits() {
    return {QStringLiteral("<B>Keldara</B>"),
            QStringLiteral("Development and administration"),
            QStringLiteral("of SQL database servers"),
            QString(),
            QStringLiteral("<B>Design and development</B>"),
            QStringLiteral("The Keldara team"),
            QString(),
            QStringLiteral("<B>Object model and editors</B>"),
            QStringLiteral("The Keldara team"),
            QString(),
            QStringLiteral("<I>Testing</I>"),
            QStringLiteral("Everyone who sent a report"),
            QString(),
            QStringLiteral("<B>Built with</B>"),
            QStringLiteral("free software libraries"),
            QStringLiteral("and their authors' generosity"),
            QString(),
            QStringLiteral("Thank you for <b>using Keldara"),
            QString(),
            QString()};
}

// A frameless window has no title bar and so no close button, which is why the clicks set up below
// must be able to close it.
TfrmAbout::TfrmAbout(QWidget* parent) : TfrmIBSForm(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Keldara"));
    setFont(AboutFont());

    img = new QLabel(this);
    img->setObjectName(QStringLiteral("img"));
    // The offset of 1 leaves room for the frame. The label is created first, so the widgets made
    // after it lie above it and get the mouse where they overlap.
    img->setGeometry(1, 1, 400, 300);
    img->setToolTip(tr("Click To Close"));

    scroller = new TTVScroller(this);
    scroller->setObjectName(QStringLiteral("scroller"));
    scroller->setGeometry(156, 60, 235, 189);
    scroller->SetAlignment(Qt::AlignHCenter);
    scroller->SetScrollFont(AboutFont());
    SetTextColour(scroller, QColor(Qt::darkBlue));
    scroller->SetScrollInterval(100);
    scroller->SetLines(Credits());
    connect(scroller, &TTVScroller::clicked, this, &TfrmAbout::imgClick);

    TVGlowLabel1 = new TTVGlowLabel(this);
    TVGlowLabel1->setObjectName(QStringLiteral("TVGlowLabel1"));
    TVGlowLabel1->setGeometry(156, 264, 237, 18);
    TVGlowLabel1->setCursor(Qt::PointingHandCursor);
    TVGlowLabel1->SetAlignment(Qt::AlignHCenter);
    TVGlowLabel1->SetTransparent(true);
    SetTextColour(TVGlowLabel1, QColor(Qt::blue));
    // Only the host part of the address is shown; the tool tip carries the whole address.
    TVGlowLabel1->SetCaption(QUrl(kProductSite).host());
    TVGlowLabel1->setToolTip(tr("Navigate to ") + kProductSite);
    connect(TVGlowLabel1, &TTVGlowLabel::clicked, this, &TfrmAbout::TVGlowLabel1Click);

    imgToolLogo = new QLabel(this);
    imgToolLogo->setObjectName(QStringLiteral("imgToolLogo"));
    imgToolLogo->setGeometry(14, 246, 114, 41);
    imgToolLogo->setCursor(Qt::PointingHandCursor);
    // Without the resource the label stays empty but keeps its size, cursor and click.
    if (const QString logo = KLR_ResourcePath(QStringLiteral("KLR_TOOLLOGO")); !logo.isEmpty()) imgToolLogo->setPixmap(QPixmap(logo));
    imgToolLogo->setToolTip(tr("Navigate to ") + kMakerSite);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(156, 250, 237, 14);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    Label3->setText(tr("\u00a9 Tolvane Productions. All rights reserved."));

    versionLabel = new TvznVersionLabel(this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    versionLabel->setGeometry(322, 283, 73, 14);
    versionLabel->SetVersionResource(vrFileVersion);
    versionLabel->SetVersionResourceKey(QStringLiteral("FileVersion"));
    versionLabel->SetInfoPrefix(QStringLiteral("v"));
    versionLabel->SetShowInfoPrefix(true);
    versionLabel->SetLangCharset(QStringLiteral("-1"));
    versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetTextColour(versionLabel, QColor(Qt::blue));

    TVGlowLabel2 = new TTVGlowLabel(this);
    TVGlowLabel2->setObjectName(QStringLiteral("TVGlowLabel2"));
    TVGlowLabel2->setGeometry(176, 284, 57, 14);
    TVGlowLabel2->SetCaption(tr("Close"));
    TVGlowLabel2->setCursor(Qt::PointingHandCursor);
    TVGlowLabel2->SetAlignment(Qt::AlignHCenter);
    TVGlowLabel2->SetTransparent(true);
    SetTextColour(TVGlowLabel2, QColor(Qt::blue));
    connect(TVGlowLabel2, &TTVGlowLabel::clicked, this, &TfrmAbout::TVGlowLabel2Click);

    // Plain labels report clicks through the filter
    img->installEventFilter(this);
    Label3->installEventFilter(this);
    imgToolLogo->installEventFilter(this);
    // The design size is the 400 by 300 picture label plus one pixel on each side; it holds until
    // FormCreate fixes the final size.
    resize(402, 302);
}

void TfrmAbout::FormCreate() {
    TfrmIBSForm::FormCreate();
    // 1. black behind the picture: a frame of one pixel
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // 2. the picture; a missing one leaves the design size
    if (const QString path = KLR_ResourcePath(QStringLiteral("KLR_ABOUT")); !path.isEmpty()) {
        const QPixmap picture(path);
        // A file that cannot be decoded gives a null pixmap of size 0 by 0. Taking that size would
        // shrink the window to 2 by 2 pixels, so the design size of the label is kept instead.
        if (!picture.isNull()) {
            img->setPixmap(picture);
            img->resize(picture.size());
        }
    }
    // 3. the window two pixels larger than the picture
    setFixedSize(img->width() + 2, img->height() + 2);
    // 4. a white picture, then the credits from their first line
    scroller->SetColor(Qt::white);
    scroller->SetActive(true);
}

void TfrmAbout::Execute(QWidget* parent) {
    KModalDialog<TfrmAbout> about(KLR_CreateForm<TfrmAbout>(parent));
    // Lays the two centres on each other, so the box must have its final size by now. A top-level
    // parent at 100,100 of 802 by 602 has its centre at 500,400; a box of 402 by 302 has its own
    // at 200,150 and moves to 300,250. Without a parent the position is left to the window system.
    if (parent) about->move(parent->geometry().center() - about->rect().center());
    Prompter().ExecDialog(*about);
}

void TfrmAbout::TVGlowLabel1Click() {
    if (OpenUrl) OpenUrl(QUrl(kProductSite));
}

void TfrmAbout::imgToolLogoClick() {
    if (OpenUrl) OpenUrl(QUrl(kMakerSite));
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first, because the cast to QMouseEvent is valid only for a mouse event.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == img || watched == Label3) {
            imgClick();
            return true;
        }
        if (watched == imgToolLogo) {
            // Opening the link leaves the box open, unlike a click on the picture or the notice.
            // Returning true ends the handling of the release here.
            imgToolLogoClick();
            return true;
        }
    }
    return TfrmIBSForm::eventFilter(watched, event);
}
