// "Search Database": searches the names, sources and other texts of the schema objects of one
// database session and shows the hits as a tree of kind, object and matching line; a double
// click on an object or a hit opens the object's editor (or brings an open one forward). The
// matching is the schema's (IKLR_Schema::Search, one kind at a time so the wait window can show
// progress and offer Cancel between kinds); the window chooses the kinds, the options and the
// schemas and presents what comes back.
//
// An MDI child bound to the session's connection, owned by the navigator it was opened from (its
// registry of owned windows); several can be open at once. The session is held until the window
// goes. The hits are the window's own copies; the window listens to every object with a hit, and
// an object that is destroyed takes its nodes and hits with it, so no node points at a freed
// object. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "fIBSConnectionForm.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmNavigator;

// The searched texts as the window's property store keeps them ("SearchDatabase.SearchFor"): the
// history the search windows and the navigator's search dialog share, put back only while it is
// still empty
class TSearchDatabaseHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList SearchFor READ SearchFor WRITE SetSearchFor)
public:
    explicit TSearchDatabaseHistory(QObject* parent);
    QStringList SearchFor() const;
    void SetSearchFor(const QStringList& items);
};

class TfrmSearchDB : public TfrmIBSConnectionForm, public virtual IKLR_ObjectListener {
    Q_OBJECT
public:
    // owner: the navigator (the window registers with it); schema: the one chosen at start, or nil
    TfrmSearchDB(TfrmNavigator* owner, IKLR_DatabaseSession* session, IKLR_Schema* schema, const QString& text);
    ~TfrmSearchDB() override;
    // Made, finished and shown as an MDI child
    static TfrmSearchDB* Create(TfrmNavigator* owner, IKLR_DatabaseSession* session, IKLR_Schema* schema,
                                const QString& text);

    // The kinds in the order of the boxes: box name, caption, object type, category image
    struct TKind {
        const char* Box;
        const char* Caption;
        TKLR_ObjectType Type;
        int Image;
    };
    static const std::vector<TKind>& Kinds();

    // "Search!"
    void btnSearchClick();
    // A double click on the tree: the focused node's object opens in its editor
    void tvResultsDblClick();
    // The status panel's text
    QString StatusText() const;
    const TSearchResults& SearchHits() const { return m_hits; }
    IKLR_DatabaseSession* Session() const { return m_session.get(); }
    // The hit a tree node carries (category nodes: nil)
    TSearchResult* HitOf(QTreeWidgetItem* node) const;

    void PrintForm() override;
    int GetImageNr() override { return 26; }
    // IKLR_ObjectListener
    void ObjectEvent(IKLR_ObjectEvent* event) override;

    QComboBox* cbSchema = nullptr;
    QComboBox* edSearchFor = nullptr;
    QPushButton* btnSearch = nullptr;
    QCheckBox* cbCaseSensitive = nullptr;
    QCheckBox* cbDontSearchNames = nullptr;
    QCheckBox* cbDontSearchDescriptions = nullptr;
    // In the order of Kinds()
    std::vector<QCheckBox*> KindBoxes;
    QTreeWidget* tvResults = nullptr;
    QStatusBar* sbStatus = nullptr;
    QLabel* lblStatus = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The stored properties, then the history box from the history they put back
    void Loaded() override;

private:
    void BuildWindow();
    void FillHistory();
    QString Text(const char* key, const QString& fallback) const;
    void UnregisterAll();
    void Listen(IKLR_BaseInterface* object);
    QTreeWidgetItem* ObjectNode(QTreeWidgetItem* category, TSearchResult* hit);
    void AddHit(QTreeWidgetItem* category, TSearchResult* hit);
    void ForgetObject(IKLR_BaseInterface* object);

    // What a hit stands for, taken while its objects are alive: the object its node is for and the
    // implementing objects of that object, of the object hit and of its owner, so that nothing has
    // to call into an object that may be gone
    struct THitObjects {
        IKLR_BaseInterface* NodeObject = nullptr;
        TObject* Node = nullptr;
        TObject* Item = nullptr;
        TObject* Owner = nullptr;
    };
    IKLR_BaseInterface* NodeObject(const TSearchResult* hit) const;
    TObject* NodeImplementor(const TSearchResult* hit) const;

    IPtr<IKLR_DatabaseSession> m_session;
    TSearchResults m_hits;
    std::map<const TSearchResult*, THitObjects> m_hitObjects;
    // The objects listened to (by implementing object, so the comparison never calls into them)
    std::vector<IKLR_BaseInterface*> m_listened;
    std::vector<QTreeWidgetItem*> m_categories;
};

// Fills the main window's "Find in Database..." slot with this window
void KLR_InstallDatabaseSearch();
