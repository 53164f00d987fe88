set term !! ;
execute block as begin end!!
set term ^ !!
execute block as begin end^
set term ; ^
commit;