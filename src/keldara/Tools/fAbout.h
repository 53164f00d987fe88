// The about box: a borderless picture ("KLR_ABOUT") in a one-pixel black frame, the credits
// rising in a scroller, the program's version ("v" and the FileVersion of its version block),
// the rights notice, a link to the product web site, a second logo linking to the maker's page
// and "Close". A click on the picture, the credits or the rights notice closes it; the version
// label does nothing. Made fresh for each showing, modal. Main thread only.
#pragma once

#include <functional>

#include <QtCore/QUrl>

#include "fIBSForm.h"

class QLabel;
class TTVGlowLabel;
class TTVScroller;
class TvznVersionLabel;

class TfrmAbout : public TfrmIBSForm {
    Q_OBJECT
public:
    static const QString kProductSite;  // the product web site
    static const QString kMakerSite;    // the second logo's page
    // Opens an address with the desktop's handler; tests replace it
    static std::function<void(const QUrl&)> OpenUrl;

    explicit TfrmAbout(QWidget* parent = nullptr);
    // Shows a new about box modally (Help > About)
    static void Execute(QWidget* parent);
    // The credits text
    static QStringList Credits();

    QLabel* img = nullptr;
    TTVScroller* scroller = nullptr;
    TTVGlowLabel* TVGlowLabel1 = nullptr;
    QLabel* imgToolLogo = nullptr;
    QLabel* Label3 = nullptr;
    TvznVersionLabel* versionLabel = nullptr;
    TTVGlowLabel* TVGlowLabel2 = nullptr;

    void imgClick() { close(); }
    void TVGlowLabel1Click();
    void imgToolLogoClick();
    void TVGlowLabel2Click() { close(); }

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
