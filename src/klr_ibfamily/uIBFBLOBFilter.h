// A BLOB filter declared in a database of the InterBase family (RDB$FILTERS): the external
// routine that turns BLOB data of one sub type into another, as a template over the module's
// schema object base. IKLR_IBBLOBFilter is the one declaration of the family's filter interface.
// It can be dropped; declaring one is not supported, so its create text is empty.
#pragma once

#include "uKLR_DBObjectsImpl.h"

class IKLR_IBBLOBFilter : public virtual IKLR_BLOBFilter {
public:
    static constexpr TGUID IID = KLR_GUID("{6A1F3E92-C4B7-4D05-8E2A-7B9C0D5F1E38}");
    virtual QString GetModuleName() = 0;
    virtual void SetModuleName(const QString& value) = 0;
    virtual QString GetEntryPoint() = 0;
    virtual void SetEntryPoint(const QString& value) = 0;
    virtual int32_t GetInputSubtype() = 0;
    virtual void SetInputSubtype(int32_t value) = 0;
    virtual int32_t GetOutputSubtype() = 0;
    virtual void SetOutputSubtype(int32_t value) = 0;
    virtual bool GetIsSystemFilter() = 0;
    virtual void SetIsSystemFilter(bool value) = 0;
};

template <class Base>
class TBLOBFilterT : public Base, public virtual IKLR_IBBLOBFilter, public virtual IKLR_Dropable {
public:
    // Callers dispatch on the object type
    TKLR_ObjectType GetObjectType() override { return otBLOBFilter; }
    QString GetCreateSQL() override { return QString(); }

    QString GetModuleName() override { return m_moduleName; }
    void SetModuleName(const QString& value) override { Set(m_moduleName, value); }
    QString GetEntryPoint() override { return m_entryPoint; }
    void SetEntryPoint(const QString& value) override { Set(m_entryPoint, value); }
    int32_t GetInputSubtype() override { return m_inputSubtype; }
    void SetInputSubtype(int32_t value) override { Set(m_inputSubtype, value); }
    int32_t GetOutputSubtype() override { return m_outputSubtype; }
    void SetOutputSubtype(int32_t value) override { Set(m_outputSubtype, value); }
    bool GetIsSystemFilter() override { return m_systemFilter; }
    void SetIsSystemFilter(bool value) override { Set(m_systemFilter, value); }

    QString GetDropSQL() override { return QStringLiteral("DROP FILTER ") + this->GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

private:
    template <class T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        this->Changed();
    }

    int32_t m_inputSubtype = 0;
    int32_t m_outputSubtype = 0;
    QString m_moduleName;
    QString m_entryPoint;
    bool m_systemFilter = false;
};
