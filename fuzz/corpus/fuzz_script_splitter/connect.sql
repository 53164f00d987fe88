connect 'srv:/db.fdb' user 'SYSDBA' password 'x';
connect 'srv:/db.fdb' user 'SYSDBA';
CREATE DATABASE '/tmp/x.fdb' user 'a' password 'b';
/* setup */ create database 'x.fdb';
create table T (ID integer);
-- one
-- two
;