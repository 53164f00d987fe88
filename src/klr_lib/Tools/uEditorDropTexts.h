// What a drag into an editor carries and the text a drop inserts for it. A drag source marks
// itself by a tag: the catalog tree (-127), the navigator's tree (-126) or a list of object names
// (-125); only tags below -1 are accepted. The payload is a QMimeData of our own, so a drag that
// carries plain text (QScintilla's own moves, text from other programs) is never mistaken for one.
//
// The texts come from pure functions over the payload: the indentation of continuation lines is
// as many blanks as the caret's column; names are joined by ", ", a line break, the indentation and
// the prefix, the first name having only the prefix before it.
//
// Qt Core only; the handlers that put the texts into a memo are in Editors/uEditorDragDrop.
#pragma once

#include <QtCore/QMimeData>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class IKLR_BaseInterface;
class IKLR_Column;
class TCatalogItem;
class TKLR_InterfaceList;

// The source tags
constexpr int KLR_DRAGSOURCE_CATALOG = -127;
constexpr int KLR_DRAGSOURCE_NAVIGATOR = -126;
constexpr int KLR_DRAGSOURCE_OBJECTLIST = -125;
// The kind codes of a routine's parameter folders in the navigator
constexpr int KLR_NAVKIND_INPUTPARAMS = -1001;
constexpr int KLR_NAVKIND_OUTPUTPARAMS = -1002;

// The navigator node a drag carries (nothing is owned: the navigator's tree and schema keep the
// objects alive while the drag runs)
struct TDragNavNode {
    QString Name;
    int Kind = 0;                              // KLR_NAVKIND_* for a parameter folder, else 0
    TKLR_InterfaceList* Objects = nullptr;     // a folder's object list
    IKLR_BaseInterface* Object = nullptr;      // an object node's schema object
    IKLR_BaseInterface* ParentObject = nullptr;  // the object of the parent node (the routine)
};

// The drag payload: the source's tag and what the source had selected
class TEditorDragMimeData : public QMimeData {
    Q_OBJECT
public:
    static const QString MimeType;  // "application/x-keldara-editor-drag"

    TEditorDragMimeData();
    bool hasFormat(const QString& mimeType) const override;
    QStringList formats() const override;

    int SourceTag = -1;
    // -127: the selected node's catalog item (nil for a node without item)
    TCatalogItem* CatalogItem = nullptr;
    // -126: the focused node; HasNode false when none is focused
    bool HasNode = false;
    TDragNavNode Node;
    // -125: the captions of the selected items, first to last, and beside them the items' objects
    // (not owned; the list's owner keeps them alive while the drag runs)
    QStringList Captions;
    std::vector<IKLR_BaseInterface*> Objects;
};

// The payload of a drag, nil when it carries none
const TEditorDragMimeData* EDITORDRAGDROP_Payload(const QMimeData* data);
// A drag is accepted when it carries a payload whose tag is below -1
bool EDITORDRAGDROP_Accepts(const QMimeData* data);

// What a drop brings to a table page's column grid. A payload brings columns from the
// navigator's tree with a node, or from an object list with objects.
bool EDITORDRAGDROP_TakesColumns(const TEditorDragMimeData* payload);
// The columns of a navigator node: a column folder's columns, else a relation's columns, else
// the node's column; in their order
std::vector<IKLR_Column*> EDITORDRAGDROP_NodeColumns(const TDragNavNode& node);
// The columns among an object list's objects (object type column), in their order
std::vector<IKLR_Column*> EDITORDRAGDROP_ObjectColumns(const std::vector<IKLR_BaseInterface*>& objects);

// The texts. `column` is the caret's column (the indentation), `lineBreak` the memo's line break.
// A catalog item's lines, each ending in a line break, every line after the first indented; a
// group or no item gives nothing
QString EDITORDRAGDROP_CatalogText(const TCatalogItem* item, int column, const QString& lineBreak);
// Names joined as described above
QString EDITORDRAGDROP_JoinNames(const QStringList& names, int column, const QString& prefix, const QString& lineBreak);
// The focused navigator node's text: a parameter folder's parameter names, a column folder's
// column names, else the prefix and the node's name. A parameter folder whose parent is no stored
// procedure or function is a programming error (EAssertionFailed).
QString EDITORDRAGDROP_NavigatorText(const TDragNavNode& node, int column, const QString& prefix,
                                     const QString& lineBreak);
// A list's selected captions: one gives the prefix and its caption; several are each put after
// the prefix and joined by ", ", with a line break and the indentation after the comma when
// `feedLine` is set
QString EDITORDRAGDROP_CaptionsText(const QStringList& captions, int column, const QString& prefix, bool feedLine,
                                    const QString& lineBreak);
// The whole drop text of a payload (the setting decides `feedLine` for lists)
QString EDITORDRAGDROP_DropText(const TEditorDragMimeData& payload, int column, const QString& prefix, bool feedLine,
                                const QString& lineBreak);
// The setting "DescribeDragFeedLine"; true when there is no store or no such setting
bool EDITORDRAGDROP_DescribeDragFeedLine();
