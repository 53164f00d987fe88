// The files of a database of the InterBase family as database-level objects, as templates over the
// module's database object base and its data-file interface: TFileT for the primary and secondary
// files, TShadowFileT for the files of its shadows. Plain holders of what RDB$FILES gives
// (sequence, starting page, length in pages, name, shadow number); they write no DDL and cannot be
// dropped. The setters store without a change notice.
#pragma once

#include "uKLR_DBObjectsImpl.h"

// What a module's data-file interface adds to IKLR_DataFile, in this order (the migration plug-ins
// rely on it); each module's interface derives from it with its own IID
class TIBFDataFileMethods : public virtual IKLR_DataFile {
public:
    virtual int32_t GetShadowNumber() = 0;
    virtual void SetShadowNumber(int32_t value) = 0;
    virtual int32_t GetFileSequence() = 0;
    virtual void SetFileSequence(int32_t value) = 0;
    virtual int32_t GetStartingPage() = 0;
    virtual void SetStartingPage(int32_t value) = 0;
    virtual int32_t GetFileLength() = 0;
    virtual void SetFileLength(int32_t value) = 0;
};

template <class Base, class Interface>
class TFileT : public Base, public virtual Interface {
public:
    TFileT() = default;

    IKLR_Schema* GetCurrentSchema() override {
        IKLR_Database* db = this->GetDatabase();
        return db ? db->GetDefaultSchema() : nullptr;
    }
    TKLR_ObjectType GetObjectType() override { return otDataFile; }
    QString GetCreateSQL() { return QString(); }

    QString GetFilename() override { return m_fileName; }
    void SetFilename(const QString& value) override { m_fileName = value; }
    int32_t GetShadowNumber() override { return m_shadowNumber; }
    void SetShadowNumber(int32_t value) override { m_shadowNumber = value; }
    int32_t GetFileSequence() override { return m_fileSequence; }
    void SetFileSequence(int32_t value) override { m_fileSequence = value; }
    int32_t GetStartingPage() override { return m_startingPage; }
    void SetStartingPage(int32_t value) override { m_startingPage = value; }
    int32_t GetFileLength() override { return m_fileLength; }
    void SetFileLength(int32_t value) override { m_fileLength = value; }

private:
    int32_t m_fileSequence = 0;
    int32_t m_startingPage = 0;
    int32_t m_fileLength = 0;
    QString m_fileName;
    int32_t m_shadowNumber = -1;
};

// A shadow's file over the module's file class
template <class File>
class TShadowFileT : public File, public virtual IKLR_ShadowFile {
public:
    TKLR_ObjectType GetObjectType() override { return otShadowFile; }
    QString GetFilename() override { return File::GetFilename(); }
    void SetFilename(const QString& value) override { File::SetFilename(value); }
};
