ALTER TABLE dbo.Orders
  DROP COLUMN NoteALTER TABLE dbo.Orders
  ADD "Order Date" DateTime