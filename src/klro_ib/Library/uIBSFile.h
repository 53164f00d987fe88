// The files of an InterBase database as database-level objects: TIBSFile for its primary and
// secondary files, TIBSShadowFile for the files of its shadows. Plain holders of what
// RDB$FILES gives (sequence, starting page, length in pages, name, shadow number); they write
// no DDL and cannot be dropped. The setters store without a change notice.
#pragma once

#include "uIBSObject.h"

class IKLR_IBDataFile : public virtual IKLR_DataFile {
public:
    static constexpr TGUID IID = KLR_GUID("{E2A95C41-7D3B-4F18-B6C0-9A4D1E8F2B57}");
    virtual int32_t GetShadowNumber() = 0;
    virtual void SetShadowNumber(int32_t value) = 0;
    virtual int32_t GetFileSequence() = 0;
    virtual void SetFileSequence(int32_t value) = 0;
    virtual int32_t GetStartingPage() = 0;
    virtual void SetStartingPage(int32_t value) = 0;
    virtual int32_t GetFileLength() = 0;
    virtual void SetFileLength(int32_t value) = 0;
};

class TIBSFile : public TIBSDatabaseObject, public virtual IKLR_IBDataFile {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSFile)
    TIBSFile() = default;

    IKLR_Schema* GetCurrentSchema() override {
        IKLR_Database* db = GetDatabase();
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

class TIBSShadowFile : public TIBSFile, public virtual IKLR_ShadowFile {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSShadowFile)
    TKLR_ObjectType GetObjectType() override { return otShadowFile; }
    QString GetFilename() override { return TIBSFile::GetFilename(); }
    void SetFilename(const QString& value) override { TIBSFile::SetFilename(value); }
};
