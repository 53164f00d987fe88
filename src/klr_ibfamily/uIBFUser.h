// A user of the server's security database seen from a database of the InterBase family, as a
// template over the module's object base and its family record: name, first, middle and last name;
// it holds privileges (its grantee, of the record's LoadingGrantee class and type gtServerUser,
// made once on first request for the owning schema) and can be a role member. It keeps no
// password. Made by the server's user list without a schema and copied by a schema as one of its
// grantees.
#pragma once

#include <memory>

#include "uIBFGrantee.h"

template <class Base, class Fam>
class TUserT : public Base, public virtual IKLR_User, public virtual IKLR_RoleMember {
public:
    explicit TUserT(IKLR_Schema* schema = nullptr) : m_schema(schema) {}
    ~TUserT() override { m_grantee.reset(); }

    IInterface* QueryInterfaceObject(const TGUID& iid) override {
        if (iid == IKLR_Grantee::IID) return GetGrantee();
        return this;
    }
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }
    TKLR_ObjectType GetObjectType() override { return otServerUser; }
    QString GetName() override { return Base::GetName(); }
    // The three names; the copy makes its own grantee when first asked
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        auto* copy = dynamic_cast<TUserT*>(result ? result->GetImplementor() : nullptr);
        if (!copy) return result;
        copy->Loading();
        copy->SetFirstName(m_firstName);
        copy->SetLastName(m_lastName);
        copy->SetMiddleName(m_middleName);
        copy->Loaded();
        return result;
    }

    IKLR_Schema* GetSchema() const { return m_schema; }
    void SetSchema(IKLR_Schema* value) { m_schema = value; }

    // IKLR_User: no password is kept
    QString GetPassword() override { return QString(); }
    void SetPassword(const QString&) override {}
    QString GetFirstName() override { return m_firstName; }
    void SetFirstName(const QString& value) override { m_firstName = value; }
    QString GetLastName() override { return m_lastName; }
    void SetLastName(const QString& value) override { m_lastName = value; }
    QString GetMiddleName() override { return m_middleName; }
    void SetMiddleName(const QString& value) override { m_middleName = value; }

    IKLR_Grantee* GetGrantee() {
        if (!m_grantee) m_grantee = std::make_unique<typename Fam::LoadingGrantee>(GetCurrentSchema(), GetName(), gtServerUser);
        return m_grantee.get();
    }
    bool HasGrantee() const { return bool(m_grantee); }

private:
    std::unique_ptr<TIBFGranteeBase> m_grantee;
    IKLR_Schema* m_schema = nullptr;  // not counted
    QString m_middleName;
    QString m_lastName;
    QString m_firstName;
};
