SET TERM ^^ ;
create procedure p as begin end^^
SET TERM ; ^^
commit;
select 1 from rdb$database;