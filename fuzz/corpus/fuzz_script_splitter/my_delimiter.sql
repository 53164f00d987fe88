create table t (a varchar(5));
insert into t values (';'), ('x');  -- a comment; not a statement
-- only a comment
;
DELIMITER //
create procedure p() begin select 1; select 2; end//
delimiter ;
call p();
select '//' /* ; */