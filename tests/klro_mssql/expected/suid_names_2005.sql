-- select
CREATE PROCEDURE "Order Items_S" AS 
BEGIN
  SELECT 
    "Item Id",
    "Order Date",
    NewID,
    "Zähler"
  FROM sales."Order Items"
END

-- update
CREATE PROCEDURE "Order Items_U" 
    @Item_Id Int,
    @Order_Date DateTime,
    @NewID2 Int,
    @Zähler Int AS
BEGIN
  UPDATE sales."Order Items" SET
    "Order Date" = @Order_Date,
    NewID = @NewID2,
    "Zähler" = @Zähler
  WHERE
    "Item Id" = @Item_Id
END
-- insert
CREATE PROCEDURE "Order Items_I" 
    @Item_Id Int,
    @Order_Date DateTime,
    @NewID2 Int,
    @Zähler Int, 
    @NewID INT OUTPUT 
AS 
BEGIN
  INSERT INTO sales."Order Items" (
    "Item Id",
    "Order Date",
    NewID,
    "Zähler")
  VALUES (
    @Item_Id,
    @Order_Date,
    @NewID2,
    @Zähler)
  SET @NewID = SCOPE_IDENTITY()
END
-- delete
CREATE PROCEDURE "Order Items_D" @Item_Id Int AS
BEGIN
  DELETE FROM sales."Order Items"
  WHERE "Item Id" = @Item_Id
END
-- insert/update
CREATE PROCEDURE "Order Items_IU" 
    @Item_Id Int,
    @Order_Date DateTime,
    @NewID2 Int,
    @Zähler Int AS
BEGIN
  IF EXISTS ( SELECT * FROM sales."Order Items" WHERE "Item Id" = @Item_Id)
  UPDATE sales."Order Items" SET
    "Order Date" = @Order_Date,
    NewID = @NewID2,
    "Zähler" = @Zähler
  WHERE
    "Item Id" = @Item_Id
  ELSE
  INSERT INTO sales."Order Items" (
    "Item Id",
    "Order Date",
    NewID,
    "Zähler")
  VALUES (
    @Item_Id,
    @Order_Date,
    @NewID2,
    @Zähler)
END
