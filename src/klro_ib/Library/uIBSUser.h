// Users seen from an InterBase database.
//
// TIBSUser is a user of the server's security database (the family's TUserT, uIBFUser.h): name,
// first, middle and last name; it holds privileges (its grantee) and can be a role member. It
// keeps no password.
//
// TIBSDBUser is a user that an InterBase 7.5 database keeps itself (RDB$USERS): its attributes,
// CREATE, ALTER and DROP USER, and its part as grantee and role member. After every load the
// password is the marker "KLR_EMPTY_PASSWORD" (the server's password stays as it is); a real
// password lives only in an edited object until its statements have run. The DDL items that
// carry a password show it masked in their display text; only their SQL holds it.
#pragma once

#include <memory>

#include "uIBFUser.h"
#include "uIBSGrantable.h"
#include "uIBSObject.h"
#include "uKLR_DDLList.h"

class TIBSUser : public TUserT<TIBSObject, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSUser)
    using TUserT::TUserT;
};

class IKLR_IBDBUser : public virtual IKLR_User {
public:
    static constexpr TGUID IID = KLR_GUID("{4F0B7C52-91E3-4D2A-8B6F-3C1E5A9D7042}");
    virtual QString GetDefaultRole() = 0;
    virtual void SetDefaultRole(const QString& value) = 0;
    virtual bool GetActive() = 0;
    virtual void SetActive(bool value) = 0;
};

// The password marker of a loaded database user: the password stays unchanged
inline const QString KLR_EMPTY_PASSWORD = QStringLiteral("KLR_EMPTY_PASSWORD");

class TIBSDBUser : public TIBSSchemaObject,
                   public virtual IKLR_IBDBUser,
                   public virtual IKLR_Dropable,
                   public virtual IKLR_RoleMember {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSDBUser)
    TIBSDBUser() = default;
    ~TIBSDBUser() override;

    IInterface* QueryInterfaceObject(const TGUID& iid) override;
    // The password becomes the marker; the active flag is the new baseline
    void Loaded() override;
    TKLR_ObjectType GetObjectType() override { return otUser; }
    QString GetName() override { return TIBSSchemaObject::GetName(); }
    // Active and the names; the password is not taken over
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    QString GetCreateSQL() override { return CreateSQL(false); }
    // "Create User", or with meoModified "Alter User"; an item with a password literal has a
    // display text with the literal masked
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_IBDBUser
    QString GetPassword() override { return m_password; }
    void SetPassword(const QString& value) override;
    QString GetFirstName() override { return m_firstName; }
    void SetFirstName(const QString& value) override;
    QString GetLastName() override { return m_lastName; }
    void SetLastName(const QString& value) override;
    QString GetMiddleName() override { return m_middleName; }
    void SetMiddleName(const QString& value) override;
    QString GetDefaultRole() override { return m_defaultRole; }
    void SetDefaultRole(const QString& value) override;
    bool GetActive() override { return m_active; }
    void SetActive(bool value) override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP USER ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    IKLR_Grantee* GetGrantee();

private:
    // The statements with the password as a literal, or masked
    QString CreateSQL(bool masked);
    QString AlterSQL(bool masked);
    bool HasRealPassword() const { return !m_password.isEmpty() && m_password != KLR_EMPTY_PASSWORD; }

    std::unique_ptr<TIBSLoadingGranteeImpl> m_grantee;
    QString m_middleName;
    QString m_lastName;
    QString m_firstName;
    QString m_defaultRole;
    QString m_password = KLR_EMPTY_PASSWORD;
    bool m_active = true;
    bool m_activeAtLoad = true;
};
