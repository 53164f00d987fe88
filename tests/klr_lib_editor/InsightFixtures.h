// Fake schema objects, schemas of any type, a completion class and a GUI factory that hands it
// out, for the completion front end's tests.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "FakeModule.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uSQLInsight.h"

namespace insighttest {

// Reports whatever type it was built with, so a single class can stand in for any server, and that
// type selects which registered factory and cached completion object a request ends up with.
class TTypedSchema : public fake::TFakeSchema {
public:
    explicit TTypedSchema(TKLR_SchemaType type) : m_type(type) {}
    TKLR_SchemaType GetSchemaType() override { return m_type; }

private:
    TKLR_SchemaType m_type;
};

class TProcedure : public fake::TFakeProcedure {
public:
    // Decides whether an opening bracket is inserted after the name: an InterBase procedure with 2
    // inputs goes into a SELECT as "GET_ITEMS (", while one left at 0 goes in as its bare name.
    int Inputs = 0;
    int GetInputCount() override { return Inputs; }
};

class TSequence : public fake::TFakeObject, public virtual IKLR_Sequence {
public:
    TKLR_ObjectType GetObjectType() override { return otSequence; }
    int64_t GetCurrentValue() override { return 0; }
    void SetCurrentValue(int64_t) override {}
    int64_t GetInitialValue() override { return 0; }
    void SetInitialValue(int64_t) override {}
    int64_t GetIncrement() override { return 1; }
    void SetIncrement(int64_t) override {}
    int64_t GetMaxValue() override { return 0; }
    void SetMaxValue(int64_t) override {}
};

class TExceptionObject : public fake::TFakeObject, public virtual IKLR_Exception {
public:
    TKLR_ObjectType GetObjectType() override { return otException; }
    QString GetMessage() override { return QString(); }
    void SetMessage(const QString&) override {}
};

// Delimited names in double quotes, as InterBase writes them
class TQuotedTable : public fake::TFakeTable {
public:
    QString GetDelimitedName() override { return QLatin1Char('"') + GetName() + QLatin1Char('"'); }
};

// Answers the items it was given and records how it was called
class TTestInsight : public TSQLInsight {
public:
    struct TItem {
        QString Text;
        IInterface* Object;
    };
    // Static because the factory creates the insight object on demand, before a test can hold a
    // pointer to it. The state is therefore shared by all instances and outlives them, and
    // TRegisteredFactory has to reset it between tests. Object pointers in the items are borrowed.
    static std::vector<TItem>& Items() {
        static std::vector<TItem> items;
        return items;
    }
    static int& Calls() {
        static int n = 0;
        return n;
    }
    static QPoint& LastCaret() {
        static QPoint p;
        return p;
    }
    static bool& AsHint() {
        static bool b = false;
        return b;
    }
    void DoGetCodeInsightItems(IKLR_Database*, const QStringList& lines, TSQLInsightItems& items, QPoint caret, bool&,
                               bool& listKind, QString& preFilter, QPoint& preFilterPos, IKLR_BaseInterface*) override {
        ++Calls();
        LastCaret() = caret;
        for (const TItem& i : Items()) items.Add(i.Text, i.Object);
        // The word before the caret is what was typed of the name
        const QString line = caret.y() - 1 < lines.size() ? lines.at(caret.y() - 1) : QString();
        // The caret arrives 1-based. For "FROM CU" with the caret at (8, 2), the column becomes 7
        // and the loop below walks back over "CU" to start 5. qMin keeps a caret beyond the end of
        // the line from indexing outside it.
        const int column = qMin(int(line.size()), caret.x() - 1);
        int start = column;
        while (start > 0 && (line.at(start - 1).isLetterOrNumber() || line.at(start - 1) == QLatin1Char('_'))) --start;
        preFilter = line.mid(start, column - start);
        preFilterPos = QPoint(start, caret.y() - 1);
        if (AsHint()) listKind = false;
    }
};

// Not a completion class
class TNotAnInsight : public TObject {};

class TTestGUIFactory : public TSchemaGUIFactory {
public:
    enum TMode { Insight, Nothing, Wrong } Mode = Insight;
    TObject* GetGUIFunctionality(int category, int identifier) override {
        // Throws for any other pair instead of answering null, so that a wrong request cannot pass
        // for the Nothing mode.
        if (category != 500 || identifier != 10) throw Exception(QStringLiteral("ObjectID not recognized"));
        switch (Mode) {
        // A new object per call, to which the factory keeps no pointer. That lets a test tell a
        // cached object from a freshly made one.
        case Insight: return new TTestInsight;
        case Nothing: return nullptr;
        case Wrong: return new TNotAnInsight;
        }
        return nullptr;
    }
    QWidget* GetGUIComponent(QWidget*, IKLR_Schema*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Database*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, int, int) override { return nullptr; }
    TKLR_ServerRegistrationBase* GetServerRegistration() override { return nullptr; }
};

inline IKLR_Schema* NoSchema() { return nullptr; }

// Registers the test factory for every schema type, as a module linked into the program would
struct TRegisteredFactory {
    TTestGUIFactory Factory;
    TRegisteredFactory() {
        // The casts rely on the schema types being numbered from 0 without gaps up to the count.
        for (int t = 0; t < KLR_SCHEMA_TYPE_COUNT; ++t) {
            RegisterSchemaClass(static_cast<TKLR_SchemaType>(t), &NoSchema);
            KLR_RegisterGUIFactory(static_cast<TKLR_SchemaType>(t), &Factory);
        }
        // The front end is shared by the whole program, so a completion object cached by an
        // earlier test would otherwise answer in place of this factory.
        SQLInsight().Clear();
        TTestInsight::Items().clear();
        TTestInsight::Calls() = 0;
        TTestInsight::AsHint() = false;
    }
    ~TRegisteredFactory() {
        // Runs while Factory still exists, since members are destroyed after this body. The
        // registrations hold its address and must be gone by then.
        SQLInsight().Clear();
        for (int t = 0; t < KLR_SCHEMA_TYPE_COUNT; ++t)
            KLR_UnregisterGUIFactory(static_cast<TKLR_SchemaType>(t), &Factory);
        TTestInsight::Items().clear();
    }
};

// An editor as the front end sees it
class TFakeMemo : public ISQLInsightMemo {
public:
    // "|" marks the caret
    explicit TFakeMemo(const QString& marked) { SetText(marked); }
    void SetText(QString marked) {
        const qsizetype at = marked.indexOf(QLatin1Char('|'));
        marked.remove(at, 1);
        const QString before = marked.left(at);
        Lines = marked.split(QLatin1Char('\n'));
        Caret = QPoint(int(before.size() - before.lastIndexOf(QLatin1Char('\n')) - 1), int(before.count(QLatin1Char('\n'))));
    }
    QStringList GetLines() const override { return Lines; }
    QPoint GetCaretPos() const override { return Caret; }
    // Counts just the switches to busy, while Busy keeps the latest state. Together they show that
    // the cursor was set once and put back.
    void SetBusyCursor(bool busy) override {
        if (busy) ++BusyCalls;
        Busy = busy;
    }
    QStringList Lines;
    QPoint Caret;
    bool Busy = false;
    int BusyCalls = 0;
};

// Schema objects a test makes and frees again: each named, owned and in its schema
struct TOwnedObjects {
    std::vector<TObject*> owned;
    ~TOwnedObjects() {
        for (TObject* o : owned) FreeObject(o);
    }
    // T needs a default constructor and the three setters. The returned pointer is borrowed: the
    // destructor frees it, so a test must not.
    template <class T>
    T* Make(const char* name, IKLR_Schema* schema, const char* owner = "") {
        T* o = new T;
        o->SetName(QString::fromUtf8(name));
        o->SetOwnerName(QString::fromUtf8(owner));
        o->SetSchema(schema);
        owned.push_back(o);
        return o;
    }
};

}  // namespace insighttest
