/* nested */
input '/tmp/outer file.sql';
insert into T values (40, 'last');
INPUT /tmp/Data/a.SQL;
/* next */ Input 'b.sql';
inputs;