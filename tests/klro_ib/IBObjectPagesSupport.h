// What the object page tests and the gallery share: the pages made through the module's GUI
// factory, a replay database whose catalogue holds three character sets with their collations,
// three users and the members of roles, and small loaded or new objects.
#pragma once

#include <memory>

#include "IBTestSupport.h"
#include "IBTypesSupport.h"
#include "fIBSEditorFrame.h"
#include "uIBGUIFactory.h"
#include "uIBSDomain.h"
#include "uIBSRole.h"
#include "uIBSUser.h"
#include "uKLR_GUIFactoryIDs.h"

namespace ibpages {

// The page of the identifier, made as the editor windows make it
template <class T>
std::unique_ptr<T> MakePage(QWidget* owner, IKLR_Schema* schema, int identifier) {
    TIBGUIFactory factory;
    QWidget* w = factory.GetGUIComponent(owner, schema, GUICategory::EditorPages, identifier);
    auto* page = dynamic_cast<T*>(w);
    if (!page) delete w;
    return std::unique_ptr<T>(page);
}

// A replay InterBase 7.5 database (or Firebird 3 with `firebird`): the character sets ISO8859_1,
// NONE and UTF8 with their collations, the users ANN, BOB and CY as role members, and the
// members of roles as scripted with Members
struct CatalogueDatabase {
    ibtest::ReplayDatabase rdb;
    std::vector<std::unique_ptr<TIBSUser>> users;  // outlive the schema's lists that hold them
    ibtypes::SchemaPtr db{new TIBSDatabase};

    explicit CatalogueDatabase(bool firebird = false)
        : rdb(firebird ? QStringLiteral("WI-V6.3.1.1 Firebird 3.0") : QStringLiteral("WI-V7.5.1.80")) {
        klrreplay::ResultSet cs;
        cs.Columns = {{QStringLiteral("RDB$CHARACTER_SET_NAME"), ftString, 31, 0},
                      {QStringLiteral("RDB$CHARACTER_SET_ID"), ftInteger, 0, 0},
                      {QStringLiteral("RDB$DEFAULT_COLLATE_NAME"), ftString, 31, 0}};
        cs.Rows = {{QStringLiteral("ISO8859_1"), 21, QStringLiteral("ISO8859_1")},
                   {QStringLiteral("NONE"), 0, QStringLiteral("NONE")},
                   {QStringLiteral("UTF8"), 4, QStringLiteral("UTF8")}};
        rdb.replay->OnSql(QStringLiteral("select rdb$character_set_name, rdb$character_set_id, rdb$default_collate_name from "
                                         "rdb$character_sets order by rdb$character_set_name"),
                          cs);
        klrreplay::ResultSet co;
        co.Columns = {{QStringLiteral("RDB$CHARACTER_SET_ID"), ftInteger, 0, 0},
                      {QStringLiteral("RDB$COLLATION_ID"), ftInteger, 0, 0},
                      {QStringLiteral("RDB$COLLATION_NAME"), ftString, 31, 0}};
        co.Rows = {{21, 1, QStringLiteral("DA_DA")}, {21, 2, QStringLiteral("DE_DE")}, {21, 0, QStringLiteral("ISO8859_1")},
                   {21, 14, QStringLiteral("PT_PT")}, {4, 0, QStringLiteral("UTF8")}, {4, 1, QStringLiteral("UCS_BASIC")}};
        rdb.replay->OnSql(QStringLiteral("select rdb$character_set_id, rdb$collation_id, rdb$collation_name from rdb$collations "
                                         "order by rdb$collation_name"),
                          co);
        // No roles in the catalogue (the schema adds PUBLIC)
        klrreplay::ResultSet roles;
        roles.Columns = {{QStringLiteral("RDB$USER"), ftString, 63, 0}, {QStringLiteral("RDB$RELATION_NAME"), ftString, 63, 0},
                         {QStringLiteral("RDB$OWNER_NAME"), ftString, 63, 0}, {QStringLiteral("RDB$ROLE_NAME"), ftString, 63, 0}};
        rdb.replay->OnSql(QStringLiteral("select up.rdb$user, up.rdb$relation_name, r.rdb$owner_name, r.rdb$role_name from "
                                         "rdb$user_privileges up right outer join rdb$roles r on (r.rdb$role_name = "
                                         "up.rdb$relation_name and up.rdb$privilege = 'M')"),
                          roles);
        db->SetConnection(rdb.connection.get());
        for (const char* name : {"CY", "ANN", "BOB"}) {
            auto u = std::make_unique<TIBSUser>(db.get());
            u->SetName(QLatin1String(name));
            db->GetRoleMembers()->Add(static_cast<IKLR_RoleMember*>(u.get()));
            users.push_back(std::move(u));
        }
    }
    // The catalogue's members of the role
    void Members(const QString& role, const QStringList& names) {
        klrreplay::ResultSet rs;
        rs.Columns = {{QStringLiteral("RDB$USER"), ftString, 63, 0}, {QStringLiteral("RDB$GRANT_OPTION"), ftSmallint, 0, 0}};
        for (const QString& n : names) rs.Rows.push_back({n, 0});
        rdb.replay->OnSql(QStringLiteral("select rdb$user, rdb$grant_option from rdb$user_privileges\r\nwhere rdb$relation_name = :klr_role\r\n"
                                         "and rdb$privilege = 'M'"),
                          klrreplay::Reply{{rs}, -1, {}, {}}, {role});
    }
    std::unique_ptr<TIBSRole> Role(const QString& name, const QStringList& members, bool isNew = false) {
        Members(name, members);
        auto r = std::make_unique<TIBSRole>();
        r->SetSchema(db.get());
        if (isNew) {
            r->New();
            r->SetName(name);
        } else {
            r->Loading();
            r->SetName(name);
            r->SetOwnerName(QStringLiteral("SYSDBA"));
            r->Loaded();
        }
        return r;
    }
};

// An InterBase schema without a server whose domain list holds the domains given (the schema
// frees them)
class TDomainSchema : public TIBSDatabase {
public:
    std::vector<TIBSDomain*> Given;

protected:
    void DoGetDomains() override {
        for (TIBSDomain* d : Given) List(lkDomains)->Add(d);
    }
};

// A domain of the schema, new or loaded
inline std::unique_ptr<TIBSDomain> MakeDomain(IKLR_Schema* schema, const QString& name, TKLR_Datatype type, bool isNew,
                                              const QString& length = QString(), const QString& characterSet = QString()) {
    auto d = std::make_unique<TIBSDomain>();
    d->SetSchema(schema);
    if (isNew) d->New();
    else d->Loading();
    d->SetName(name);
    d->SetDatatype(type);
    if (!length.isEmpty()) d->SetLength(length);
    if (!characterSet.isEmpty()) d->SetCharacterSet(characterSet);
    if (!isNew) d->Loaded();
    return d;
}

}  // namespace ibpages
