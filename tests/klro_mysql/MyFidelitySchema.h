// A MariaDB database of every kind of definition the MySQL module reads and writes back: tables
// with AUTO_INCREMENT keys (also one outside the primary key), keys in descending order, FULLTEXT
// and SPATIAL indices with comments, generated columns (VIRTUAL, STORED, PERSISTENT), expression
// defaults, exact display widths and fractions, ENUM and SET columns with their own collation,
// column and table checks (named and not), comments and table options, partitions (RANGE with
// subpartitions, LIST, KEY), foreign keys that refer forward and in a circle, views with their
// algorithm and security, triggers and routines with their characteristics and sql_mode. Many
// names hold "#", blanks, backquotes and letters outside ASCII.
//
// The server keeps a routine's parameter list as it was written: the routines' lists are written
// as the module writes them, so that the server's dumps of the database and of its copy compare.
//
// Header only; MyFidelityStatements() gives the statements in the order that builds the database,
// MyFidelityScript() the module's script of every object of a schema, MyFidelityScriptStatements()
// the statements of such a script.
#pragma once

#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

#include "uExtractMetadata.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

inline QStringList MyFidelityStatements() {
    return {
        QStringLiteral("CREATE TABLE `#kunden` (`id` INT NOT NULL AUTO_INCREMENT, `name` VARCHAR(40) COLLATE utf8mb4_bin NOT NULL DEFAULT '', "
                       "`flag` TINYINT(1) NOT NULL DEFAULT 1, `created` DATETIME(6) DEFAULT CURRENT_TIMESTAMP(6) ON UPDATE CURRENT_TIMESTAMP(6), "
                       "`größe` DECIMAL(8,2) DEFAULT 0.00 COMMENT 'in m, it''s', `state` ENUM('a','A') CHARACTER SET latin1 COLLATE latin1_bin, "
                       "`tags` SET('x','y') DEFAULT 'x', `doc` LONGTEXT DEFAULT (json_object('a',1)) CHECK (json_valid(`doc`)), "
                       "`lit` VARCHAR(10) DEFAULT 'now()', `g v` INT GENERATED ALWAYS AS (`flag` * 2) VIRTUAL, "
                       "`g s` VARCHAR(50) AS (concat(`name`,'!')) STORED, `m` INT(5) ZEROFILL, PRIMARY KEY (`id`), KEY `#name` (`name` DESC, `flag`), "
                       "FULLTEXT KEY `ft q``x` (`name`) COMMENT 'full text', CONSTRAINT `chk größe` CHECK (`größe` >= 0), "
                       "CHECK (`flag` < 5)) ENGINE=InnoDB ROW_FORMAT=DYNAMIC STATS_PERSISTENT=1 AUTO_INCREMENT=50 COMMENT='Kunden, alle'"),
        QStringLiteral("CREATE TABLE `a b` (`k k` BIGINT UNSIGNED NOT NULL, `#kid` INT, `amount` DOUBLE(10,2), `when` DATE, "
                       "PRIMARY KEY (`k k` DESC), KEY `#kid` (`#kid`), "
                       "CONSTRAINT `fk#1` FOREIGN KEY (`#kid`) REFERENCES `#kunden` (`id`) ON DELETE CASCADE) "
                       "ENGINE=InnoDB ROW_FORMAT=COMPRESSED KEY_BLOCK_SIZE=8"),
        QStringLiteral("CREATE TABLE `q``uote` (`id` INT NOT NULL AUTO_INCREMENT, `c` CHAR(3) NOT NULL DEFAULT 'x()', "
                       "`y` YEAR, `t` TIME(3), UNIQUE KEY `u id` (`id`)) ENGINE=MyISAM CHECKSUM=1 PACK_KEYS=1"),
        QStringLiteral("CREATE TABLE `Größe p` (`id` INT NOT NULL, `dt` DATE NOT NULL, PRIMARY KEY (`id`, `dt`)) "
                       "PARTITION BY RANGE (year(`dt`)) SUBPARTITION BY HASH (`id`) SUBPARTITIONS 2 "
                       "(PARTITION `p0` VALUES LESS THAN (2000), PARTITION `p1` VALUES LESS THAN MAXVALUE)"),
        QStringLiteral("CREATE TABLE `#list p` (`c` INT NOT NULL, `v` VARCHAR(5)) "
                       "PARTITION BY LIST (`c`) (PARTITION `a` VALUES IN (1,2), PARTITION `b b` VALUES IN (3))"),
        QStringLiteral("CREATE TABLE `hash p` (`id` INT NOT NULL, PRIMARY KEY (`id`)) PARTITION BY KEY (`id`) PARTITIONS 3"),
        QStringLiteral("CREATE TABLE `räume` (`g` GEOMETRY NOT NULL, `name` TEXT, SPATIAL KEY `sp` (`g`), KEY `name10` (`name`(10))) "
                       "ENGINE=MyISAM"),
        QStringLiteral("CREATE TABLE `zyklus a` (`id` INT NOT NULL, `bid` INT, PRIMARY KEY (`id`), KEY `bid` (`bid`)) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE `zyklus b` (`id` INT NOT NULL, `aid` INT, PRIMARY KEY (`id`), KEY `aid` (`aid`), "
                       "CONSTRAINT `b→a` FOREIGN KEY (`aid`) REFERENCES `zyklus a` (`id`)) ENGINE=InnoDB"),
        QStringLiteral("ALTER TABLE `zyklus a` ADD CONSTRAINT `a→b` FOREIGN KEY (`bid`) REFERENCES `zyklus b` (`id`) ON UPDATE CASCADE"),
        QStringLiteral("CREATE TABLE `parent ü` (`code` CHAR(4) NOT NULL, UNIQUE KEY `code` (`code`)) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE `child` (`n` INT NOT NULL, `code` CHAR(4), `p` INT AS (`n` + 1) PERSISTENT, "
                       "`amount` INT DEFAULT NULL COMMENT 'Menge', PRIMARY KEY (`n`), KEY `code` (`code`), "
                       "CONSTRAINT `child code` FOREIGN KEY (`code`) REFERENCES `parent ü` (`code`) ON DELETE SET NULL, "
                       "CONSTRAINT `amount positive` CHECK (`amount` > 0), CONSTRAINT `zz later` CHECK (`n` < 1000000)) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE `speicher` (`k` INT NOT NULL, `v` VARCHAR(20), PRIMARY KEY (`k`)) ENGINE=MEMORY"),
        QStringLiteral("CREATE TABLE `time stamps` (`id` INT NOT NULL, `ts` TIMESTAMP(3) NOT NULL DEFAULT CURRENT_TIMESTAMP(3), "
                       "`d` DATE DEFAULT (curdate()), `u` VARCHAR(36) DEFAULT (uuid()), PRIMARY KEY (`id`)) ENGINE=InnoDB"),
        QStringLiteral("CREATE ALGORITHM=MERGE SQL SECURITY INVOKER VIEW `#v w` AS SELECT `id`, `name` FROM `#kunden` WHERE `flag` = 1"),
        QStringLiteral("CREATE ALGORITHM=TEMPTABLE VIEW `v zählen` AS SELECT COUNT(*) AS `n` FROM `a b`"),
        QStringLiteral("CREATE VIEW `v auf v` AS SELECT `name` FROM `#v w`"),
        QStringLiteral("CREATE VIEW `v check` AS SELECT `k k`, `#kid` FROM `a b` WHERE `#kid` > 0 WITH CASCADED CHECK OPTION"),
        QStringLiteral("CREATE TRIGGER `#trg` BEFORE INSERT ON `#kunden` FOR EACH ROW SET NEW.`name` = concat(NEW.`name`, '')"),
        QStringLiteral("CREATE TRIGGER `trg ä` AFTER UPDATE ON `a b` FOR EACH ROW BEGIN\n  DECLARE x INT;\n  SET x = 1;\nEND"),
        QStringLiteral("CREATE PROCEDURE `#p r`(`p x` Integer, OUT o DateTime(6))\n  DETERMINISTIC\n  READS SQL DATA\n"
                       "  SQL SECURITY INVOKER\n  COMMENT 'eine Prozedur'\nBEGIN\n  SELECT COUNT(*) FROM `#kunden` WHERE `id` = `p x`;\n"
                       "  SET `o` = NOW(6);\nEND"),
        QStringLiteral("CREATE FUNCTION `fä`(a TinyInt(1)) RETURNS DECIMAL(10,2) DETERMINISTIC NO SQL RETURN `a` * 1.5"),
        QStringLiteral("SET SESSION sql_mode = 'PIPES_AS_CONCAT,ANSI_QUOTES'"),
        QStringLiteral("CREATE FUNCTION `f ansi`() RETURNS VARCHAR(10) DETERMINISTIC RETURN 'a' || 'b'"),
        QStringLiteral("CREATE TRIGGER `trg ansi` BEFORE UPDATE ON child FOR EACH ROW SET NEW.\"code\" = 'x' || 'y'"),
        QStringLiteral("SET SESSION sql_mode = DEFAULT"),
    };
}

// The script of every object of the schema, as the extraction window makes it with tables
// selected (the primary keys with their tables)
inline QStringList MyFidelityScript(IKLR_Schema* s) {
    TMetadataSelection selection;
    InitLists(selection);
    for (TKLR_InterfaceList* list : {s->GetTables(), s->GetIndices(), s->GetForeignKeyConstraints(), s->GetCheckConstraints(), s->GetViews(),
                                     s->GetTriggers(), s->GetStoredProcedures(), s->GetStoredFunctions()})
        AddObjectsToExtract(list, selection);
    std::unique_ptr<KStringList> script = ExtractDDL(s, {meoScript, meoPrimaryKeyConstraint, meoViewDependenciesTracking}, selection, nullptr, false);
    FreeLists(selection);
    return script->Lines();
}

// The statements of an extracted script: a routine or trigger ends at a line "/", any other
// statement at a line ending in ";"
inline QStringList MyFidelityScriptStatements(const QStringList& lines) {
    QStringList statements;
    QString current;
    bool block = false;
    static const QRegularExpression blockStart(QStringLiteral("^CREATE\\s+(?:DEFINER\\s*=\\s*\\S+\\s+)?(?:PROCEDURE|FUNCTION|TRIGGER)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : lines) {
        if (current.isEmpty() && line.trimmed().isEmpty()) continue;
        if (current.isEmpty()) block = blockStart.match(line.trimmed()).hasMatch();
        if (block && line.trimmed() == QLatin1String("/")) {
            statements << current.trimmed();
            current.clear();
            continue;
        }
        current += line + QLatin1Char('\n');
        if (!block && line.trimmed().endsWith(QLatin1Char(';'))) {
            QString s = current.trimmed();
            s.chop(1);
            statements << s;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    return statements;
}
