CREATE OR REPLACE VIEW "O'BRIEN"."Staff View" (ID, "Total", "Net Sum", "ORDER", "Zürich")
AS
select id, total, net, ord, city from "O'BRIEN".emp
/
COMMENT ON TABLE "O'BRIEN"."Staff View" IS 'Zürich''s "best"'
/
