// What the editors of a table's indices and constraints share beside their save runners: the
// name box that turns into a plain text field while a new object is named, the upper-case rule
// of new names, the language texts of their questions, the first line of an extracted DDL
// block, and the pending-change question. Main thread only.
#pragma once

#include <functional>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>

#include "uKLR_DBInterfaces.h"

class QPainter;
class QWidget;
class TfrmIBSForm;

// A drop-down box of the editors' selection bar. While it is editable (a new object is named) it
// is a plain text field: no list drops down and neither the arrow keys nor the wheel pick an
// entry. OnDropDown runs before the list drops down (to fetch a list not loaded yet).
// With SetObjectDrawing the entries and the box's face are drawn as objects: the entry's image
// (ImageRole, an index of the main window's image list) at the left edge and its text
// (TextRole, else the entry's text) 18 pixels to the right; EmptyFace gives the face's image and
// text while no entry is selected.
class TEditorNameBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int ImageRole = Qt::UserRole + 1;
    static constexpr int TextRole = Qt::UserRole + 2;

    explicit TEditorNameBox(QWidget* parent = nullptr);
    std::function<void()> OnDropDown;
    std::function<void(int& image, QString& text)> EmptyFace;
    void SetObjectDrawing(bool on);
    bool ObjectDrawing() const { return m_objectDrawing; }
    // Switches between the pick-only list and the text field; the field takes the maximum length
    // and, with `upperCase`, turns what is typed into upper case
    void SetNaming(bool naming, int maxLength = 0, bool upperCase = false);
    bool Naming() const { return isEditable(); }
    // The entry's position for a text, entries kept in case-insensitive order
    int InsertSorted(const QString& text, const QVariant& data);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_objectDrawing = false;
};

// Draws one object at a rectangle: its image at the left edge, its text 18 pixels to the right
void KLR_DrawObjectEntry(QPainter* painter, const QRect& rect, int image, const QString& text, const QColor& color);

// True when new names are upper case: the session's registration option
// "REGOPTION.UPPERCASEIDENTIFIERS" is "1", or the server has no mixed-case identifiers
bool KLR_UpperCaseIdentifiers(IKLR_Schema* schema);

// The language text of a key with its "%s" arguments filled in order; `fallback` where the
// language has no text
QString KLR_EditorText(const TfrmIBSForm* form, const QString& key, const QString& fallback, const QStringList& args = {});

// "<head> <date and time> */": the first line of an extracted DDL block
QString KLR_DDLBannerLine(const QString& head);

// The pending-change question of a modified object before the selection moves away (or the
// window closes). Yes: the object's messages window must answer OK, then `save` must succeed;
// No: the move goes on and the changes are dropped; Cancel: the move is refused. True when the
// move may go on.
bool KLR_AskPendingChange(QWidget* parent, IKLR_BaseInterface* object, const QString& identifier, const QString& text,
                          const std::function<bool()>& save);
