[sel | select all columns]
select * from |
[selw | select with a condition]
select *
from |
where 
[ins | insert a row]
insert into | ()
values ()
[upd | update rows]
update |
set 
where 
[del | delete rows]
delete from |
where 
[cnt | count the rows]
select count(*) from |
