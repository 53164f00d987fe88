insert into "Tabelle ü" values (20, 'inner ünï');
update "Tab""le" set s = 'it''s' where id = 1;
