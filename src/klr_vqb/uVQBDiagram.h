// The query builder's diagram: a view over one TVQBQuery. Data source boxes (caption with alias,
// a check box per field and "*", key marks, move, resize, close, a popup) and the links between
// their fields on a design canvas, the columns pane (expression, alias, shown, sorting,
// aggregate, grouping, criteria and Or columns) below it, and a tab per nested query (a derived
// table or a scalar sub-query) with its own boxes and pane. Every edit goes to the model; every
// change of the model regenerates the text (SQLUpdated) and rebuilds the view. SetSQL parses a
// text into the model (SQLError and the model untouched when it does not parse). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QWidget>

#include "uVisualDesignBox.h"
#include "uVQBDiagramEdits.h"
#include "uVQBDiagramLayout.h"
#include "uVQBGenerator.h"
#include "uVQBGridRows.h"
#include "uVQBMetadata.h"
#include "uVQBQuery.h"

class QMenu;
class QScrollArea;
class QSplitter;
class QTabWidget;
class TVQBDiagram;
class TVQBQueryPage;
class TVQBSyntaxProvider;

// What a drag from the window's object tree carries: the container's objects of the dragged
// nodes (not owned; the container outlives the drag)
class TMetadataDragObject : public QMimeData {
    Q_OBJECT
public:
    static const char* const MimeType;
    explicit TMetadataDragObject(const std::vector<TVQBMetadataObject*>& objects);
    std::vector<TVQBMetadataObject*> Objects;
};

// A data source's box; Data holds nothing, Source the index in its query
class TVQBSourceBox : public TShapeVisualDesignItem {
public:
    TVQBSourceBox(TVisualDesignBox* owner, int x, int y, void* data);
    void Defaults() override;
    void Paint() override;
    TVQBBoxGeometry Geometry() const;

    int Source = -1;
    QString Caption;
    QStringList Fields;
    std::vector<bool> Checked;   // per row, row 0 being "*"
    QStringList KeyFields;
    QStringList ForeignKeyFields;
    bool Derived = false;
    TVQBSourceKind Kind = TVQBSourceKind::Table;
    // the row of a field; -1 when the box has no such field
    int RowOf(const QString& field) const;
};

// The link between two boxes with one or more column pairs, each drawn from field to field; the
// ends of the preserved side(s) of an outer join carry an arrow
class TVQBLinkLine : public TLinkedLineVisualDesignItem {
public:
    TVQBLinkLine(TVisualDesignBox* owner, int x, int y, void* data);
    void Paint() override;
    bool HitTest(const QPoint& p) override;
    bool GetCanMove() override { return false; }
    void GetGrabRectangles(bool, TRectArray& rects) override { rects.clear(); }
    void MoveItem(int, int) override {}
    TGrabPoint GetGrabPoint(const QPoint&) override { return gpNone; }
    void VisualItemEvent(const IPtr<IVisualItemEvent>& event) override;
    void Recalculate();

    int SourceA = -1;  // the earlier source
    int SourceB = -1;
    std::vector<std::pair<QString, QString>> Columns;  // column of A, column of B
    TVQBJoinType Join = TVQBJoinType::Inner;
    std::vector<TVQBLinkRoute> Routes;
};

// The canvas of one query: boxes and links; field-to-field drags draw links
class TVQBDiagramCanvas : public TVisualDesignBox {
    Q_OBJECT
public:
    explicit TVQBDiagramCanvas(TVQBQueryPage* page);
    std::vector<TVQBSourceBox*> Boxes() const;
    std::vector<TVQBLinkLine*> Links() const;
    TVQBSourceBox* BoxOf(int source) const;
    TVQBLinkLine* LinkBetween(int a, int b) const;
    // Bottom box first, as the hit tests take them
    std::vector<TVQBSourceBox*> PaintOrder() const;
    std::vector<TVQBBoxGeometry> Geometries() const;
    // The popups, built for the box or link (shown by the context menu; for tests too)
    QMenu* BoxMenu(int source);
    QMenu* LinkMenu(int a, int b);
    bool DraggingLink() const { return m_dragBox >= 0; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    TVQBQueryPage* m_page;
    int m_dragBox = -1;
    int m_dragRow = -1;
    QPoint m_dragFrom;
    QPoint m_dragTo;
};

// The columns pane
class TVQBColumnsGrid : public QTableWidget {
    Q_OBJECT
public:
    enum TColumn { colExpression, colAlias, colShown, colSortType, colSortOrder, colAggregate, colGrouping, colCriteria };
    explicit TVQBColumnsGrid(TVQBQueryPage* page);
    void Fill(const std::vector<TVQBGridRow>& rows, const TVQBGenerator& g, const TVQBSyntaxProvider& s);
    // A cell that did not parse: its text stays, marked, with the error as tool tip
    void MarkBad(int row, int column, const QString& text, const QString& error);
    bool IsBad(int row, int column) const;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void CellChanged(QTableWidgetItem* item);
    TVQBQueryPage* m_page;
    bool m_filling = false;
};

// One tab: the canvas and the pane of the query at a path
class TVQBQueryPage : public QWidget {
    Q_OBJECT
public:
    TVQBQueryPage(TVQBDiagram* diagram, const TVQBNestPath& path);
    const TVQBNestPath& Path() const { return m_path; }
    TVQBDiagram* Diagram() const { return m_diagram; }
    TVQBDiagramCanvas* Canvas() const { return m_canvas; }
    TVQBColumnsGrid* Grid() const { return m_grid; }
    const std::vector<TVQBGridRow>& Rows() const { return m_rows; }
    // nullptr when the path leads nowhere any more
    const TVQBSelect* Select() const;
    // From the model; false when the page's query is gone
    bool Rebuild();
    // The next Rebuild builds everything again (the metadata or the dialect changed)
    void Invalidate() { m_builtDump.clear(); }

    // The edits (each one change of the model)
    void ToggleField(int source, int row);
    bool AddLink(int sourceA, const QString& columnA, int sourceB, const QString& columnB);
    void SetJoinType(int a, int b, TVQBJoinType type);
    void RemoveLinks(int a, int b);
    void RemoveSource(int source);
    void SetAlias(int source, const QString& alias);
    bool SetArguments(int source, const QString& text);
    void StoreGeometry();
    // A grid cell typed or checked; false when the text does not parse (the cell is marked)
    bool EditCell(int row, int column, const QString& text, bool checked);
    void MoveRow(int from, int to);
    void OpenSubQuery(int row);

private:
    TVQBDiagram* m_diagram;
    TVQBNestPath m_path;
    TVQBDiagramCanvas* m_canvas;
    QScrollArea* m_scroll;
    TVQBColumnsGrid* m_grid;
    std::vector<TVQBGridRow> m_rows;
    QString m_builtDump;  // the query the view was built from
    std::map<QString, QSize> m_sizes;  // box sizes the user chose, by source caption
    std::map<std::pair<int, int>, std::pair<QString, QString>> m_bad;  // cells that did not parse
};

class TVQBDiagram : public QWidget {
    Q_OBJECT
public:
    explicit TVQBDiagram(QWidget* parent = nullptr);
    ~TVQBDiagram() override;

    // The model viewed (not owned); without one the diagram uses one of its own
    void SetQuery(TVQBQuery* query);
    TVQBQuery& Query() const { return *m_query; }
    // Not owned; the SQL-92 dialect until one is set
    void SetSyntaxProvider(const TVQBSyntaxProvider* syntax);
    const TVQBSyntaxProvider& Syntax() const;
    // Not owned; either may be nil
    void SetMetadata(TVQBMetadataContainer* container, TVQBMetadataProvider* provider);
    TVQBMetadataContainer* Container() const { return m_container; }
    TVQBMetadataProvider* Provider() const { return m_provider; }
    TVQBGenerator& Generator() { return m_generator; }

    int DefaultTableWidth = TVQBDiagramLayout::DefaultBoxWidth;

    void BeginUpdate();
    void EndUpdate();
    // Adds a data source for the object at the point (of the query at the path) with its
    // foreign-key links to the sources already there; returns its index
    int AddObjectAt(const QPoint& point, const TVQBMetadataObject& object, const TVQBNestPath& path = {});
    // Each object at the point, the next one DropStep further right and down, in one change
    void DropObjects(const std::vector<TVQBMetadataObject*>& objects, const QPoint& point, const TVQBNestPath& path = {});

    // Parses the text into the model; false and SQLError (the model as it was) when it does not
    // parse. Boxes of sources that are still there keep their places.
    bool SetSQL(const QString& text);
    // The text of the model as last generated
    QString SQL() const { return m_sql; }

    QTabWidget* Tabs() const { return m_tabs; }
    TVQBQueryPage* MainPage() const { return m_main; }
    // The tab of the nested query at the path, opened when it is not open yet
    TVQBQueryPage* OpenNested(const TVQBNestPath& path);
    TVQBQueryPage* PageOf(const TVQBNestPath& path) const;
    // Errors of an edit (a cell or an argument list that does not parse)
    void ReportError(const QString& message, const QString& token, int line, int column);

signals:
    void SQLUpdated(const QString& sql);
    void SQLError(const QString& message, const QString& token, int line, int column);

private:
    void ModelChanged();
    void Invalidate();

    std::unique_ptr<TVQBQuery> m_ownQuery;
    std::unique_ptr<TVQBSyntaxProvider> m_ownSyntax;
    QPointer<TVQBQuery> m_query;
    const TVQBSyntaxProvider* m_syntax = nullptr;
    TVQBMetadataContainer* m_container = nullptr;
    TVQBMetadataProvider* m_provider = nullptr;
    TVQBGenerator m_generator;
    QTabWidget* m_tabs;
    TVQBQueryPage* m_main;
    QString m_sql;
    bool m_parsing = false;   // SetSQL under way: text does not come back in
    bool m_emitting = false;  // SQLUpdated under way: a text handed back is the diagram's own
    QMetaObject::Connection m_changed;
};
