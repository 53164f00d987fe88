create table t (a int, s varchar(20));
-- a comment; with a semicolon
insert into t values (1, 'x;y');
SET TERM ^ ;
create procedure p as begin insert into t values (2, 'z'); end^
set term ; ^
/* block ; comment */ insert into t values (3, '"');
  ;
commit