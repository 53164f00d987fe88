-- select
CREATE PROCEDURE Lines_S AS 
BEGIN
  SELECT 
    OrderID,
    "LineNo",
    Qty
  FROM dbo.Lines
END

-- update
CREATE PROCEDURE Lines_U 
    @OrderID Int, @LineNo SmallInt,
    @Qty Int AS
BEGIN
  UPDATE dbo.Lines SET
    Qty = @Qty
  WHERE
    OrderID = @OrderID AND "LineNo" = @LineNo
END
-- insert
CREATE PROCEDURE Lines_I 
    @OrderID Int,
    @LineNo SmallInt,
    @Qty Int, 
    @NewID INT OUTPUT 
AS 
BEGIN
  INSERT INTO dbo.Lines (
    OrderID,
    "LineNo",
    Qty)
  VALUES (
    @OrderID,
    @LineNo,
    @Qty)
  SET @NewID = SCOPE_IDENTITY()
END
-- delete
CREATE PROCEDURE Lines_D @OrderID Int, @LineNo SmallInt AS
BEGIN
  DELETE FROM dbo.Lines
  WHERE OrderID = @OrderID AND "LineNo" = @LineNo
END
-- insert/update
CREATE PROCEDURE Lines_IU 
    @OrderID Int, @LineNo SmallInt,
    @Qty Int AS
BEGIN
  IF EXISTS ( SELECT * FROM dbo.Lines WHERE OrderID = @OrderID AND "LineNo" = @LineNo)
  UPDATE dbo.Lines SET
    Qty = @Qty
  WHERE
    OrderID = @OrderID AND "LineNo" = @LineNo
  ELSE
  INSERT INTO dbo.Lines (
    OrderID,
    "LineNo",
    Qty)
  VALUES (
    @OrderID,
    @LineNo,
    @Qty)
END
