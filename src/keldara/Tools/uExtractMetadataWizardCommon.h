// What the extraction wizards and the auto-increment wizard share: the wizard's frame (style,
// button captions, the 376-pixel height), their welcome page with its picture, a setting read by
// name with a default, and the main window's images. Main thread only.
#pragma once

#include <QtCore/QString>
#include <QtGui/QIcon>

class QObject;
class QWidget;
class QWizard;
class QWizardPage;
class TZVCbRbHost;
class TZVCheckBox;

// Style, button captions and the form's height
void KLR_PrepareExtractWizard(QWizard* wizard);
// A welcome page with the subtitle and the picture (default "KLR_WIZ_EXTRACTDDL")
QWizardPage* KLR_NewExtractWelcomePage(QWizard* wizard, const QString& subtitle,
                                       const QString& picture = QStringLiteral("KLR_WIZ_EXTRACTDDL"));
// A setting of the main window's store as a flag ("1" or "true"), or the fallback when there is
// no main window or no such setting
bool KLR_ExtractSettingOn(const char* name, bool fallback);
// An icon of the main window's image list; empty without one
QIcon KLR_MainImage(int index);
// The same for a folder node: the style's folder where the list has no picture of its own
QIcon KLR_FolderImage(int index);
// A read-only three-state progress mark drawn by the host's glyphs, as wide as its caption
TZVCheckBox* KLR_NewProgressMark(QWidget* parent, TZVCbRbHost* host, const QString& caption);
