// The round-trip pair of the compare tests: two databases built from the catalogue fixture
// (klrfbtest::CatalogueFixtureScript), the newer with a known change of each kind. The statements
// only, so that a test runs them through its own connection and the main road through isql.
// Header only.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace smtest {

// The table with the longest name and a column named with quotes and non-ASCII letters that
// KnownChanges alters
inline QString LongName() { return QStringLiteral("KLR_CMP_THIRTY_ONE_CHARACTERS_X"); }
inline QString LongNamedTable() {
    return QStringLiteral("create table %1 (A integer, \"B \"\"q\"\" ß\" varchar(5))").arg(LongName());
}

// A domain of both databases, no column's, whose NOT NULL the InterBase module cannot change
inline const char* const kNotNullDomain = "D_FLAG";

// Changes of one of two databases built from the catalogue fixture: an object of each kind
// added, dropped or altered, a column and a constraint added and dropped
inline QStringList KnownChanges() {
    const QString longName = LongName();
    return {
        QStringLiteral("create table T_ADDED (A integer)"),
        QStringLiteral("drop table MY_RDB$TABLE"),
        QStringLiteral("alter table CUSTOMER add EMAIL varchar(60)"),
        QStringLiteral("alter table ORDERS drop constraint FK_ORDERS_PARENT"),
        QStringLiteral("alter table ORDERS drop PARENT_ID"),
        QStringLiteral("alter table %1 alter \"B \"\"q\"\" ß\" type varchar(12)").arg(longName),
        QStringLiteral("alter table %1 alter A set not null").arg(longName),
        QStringLiteral("alter table ORDERS alter CUST_ID set default 7"),
        QStringLiteral("alter index IX_INACTIVE active"),
        QStringLiteral("alter table CUSTOMER drop constraint CK_CUSTOMER_ID"),
        QStringLiteral("alter table CUSTOMER add constraint CK_CUSTOMER_ID check (ID > 1)"),
        QStringLiteral("alter table ITEM_REF drop constraint FK_ITEM_REF"),
        QStringLiteral("alter table ITEM_REF add constraint FK_ITEM_REF foreign key (R1, R2, R3) references ITEM_KEY (K1, K2, K3) on update set null"),
        QStringLiteral("alter trigger TR_ORDERS_BI as begin new.ID = gen_id(G_ORDERS, 2); end"),
        QStringLiteral("alter procedure P_NONE as begin exit; end"),
        QStringLiteral("alter view V_ORDERS (ID, AMOUNT, CUSTOMER_NAME) as select o.ID, o.AMOUNT, c.NAME from ORDERS o "
                       "join CUSTOMER c on c.ID = o.CUST_ID and c.REGION = o.CUST_REGION where o.ID > 0"),
        QStringLiteral("alter sequence G_ORDERS restart with 10"),
        QStringLiteral("alter exception E_FAIL 'Failed again'"),
        QString::fromUtf8("alter domain \"Dom \"\"Q\"\" Ä\" drop constraint"),
        QString::fromUtf8("alter domain \"Dom \"\"Q\"\" Ä\" add check (value <> 'x')"),
    };
}

// What both databases get after the fixture
inline QStringList RoundTripBoth() {
    return {LongNamedTable(), QStringLiteral("create domain %1 smallint").arg(QLatin1String(kNotNullDomain))};
}

// What the newer gets after that: the known changes and the domain's NOT NULL. The sequence's
// value is set (a restart would change its start value too, which no script sets back); without
// `widen` the column that one change widens stays as it was (the server cannot narrow it back)
inline QStringList RoundTripNewer(bool widen) {
    QStringList out;
    for (QString sql : KnownChanges()) {
        if (sql.startsWith(QLatin1String("alter sequence"))) sql = QStringLiteral("set generator G_ORDERS to 10");
        if (!widen && sql.contains(QLatin1String(" type varchar(12)"))) continue;
        out << sql;
    }
    out << QStringLiteral("alter domain %1 set not null").arg(QLatin1String(kNotNullDomain));
    return out;
}

}  // namespace smtest
