/* The sample database of Keldara: a small order book with a domain, a generator, tables with
   keys, a view, a trigger and a procedure. Run by scripts/run through isql-fb in the embedded
   engine, after it created the database file. */
set sql dialect 3;

create domain d_money as numeric(12,2) default 0 not null check (value >= 0);

create generator g_customer_id;
create generator g_order_id;

create table customer (
  customer_id integer not null primary key,
  name varchar(60) not null,
  city varchar(40),
  created timestamp default current_timestamp
);

create table product (
  product_code varchar(12) not null primary key,
  description varchar(80) not null,
  price d_money
);

create table orders (
  order_id integer not null primary key,
  customer_id integer not null references customer (customer_id),
  ordered_on date default current_date not null,
  note blob sub_type text
);

create table order_line (
  order_id integer not null references orders (order_id) on delete cascade,
  line_no smallint not null,
  product_code varchar(12) not null references product (product_code),
  quantity integer default 1 not null check (quantity > 0),
  primary key (order_id, line_no)
);

create index ix_customer_name on customer (name);

create view order_total (order_id, customer, total) as
  select o.order_id, c.name, sum(l.quantity * p.price)
  from orders o
  join customer c on c.customer_id = o.customer_id
  join order_line l on l.order_id = o.order_id
  join product p on p.product_code = l.product_code
  group by o.order_id, c.name;

set term ^ ;
create trigger customer_bi for customer active before insert position 0 as
begin
  if (new.customer_id is null) then new.customer_id = gen_id(g_customer_id, 1);
end^

create procedure customer_orders (a_customer integer)
returns (order_id integer, ordered_on date, total numeric(18,2)) as
begin
  for select o.order_id, o.ordered_on, t.total
      from orders o join order_total t on t.order_id = o.order_id
      where o.customer_id = :a_customer
      order by o.order_id
      into :order_id, :ordered_on, :total
  do suspend;
end^
set term ; ^

insert into customer (name, city) values ('Harbour Supplies', 'Tallinn');
insert into customer (name, city) values ('Nordlicht GmbH', 'Kiel');
insert into customer (name, city) values ('Café Ødegård', 'Bergen');
insert into product values ('ROPE-20', 'Mooring rope, 20 m', 48.50);
insert into product values ('LAMP-LED', 'Deck lamp (LED)', 119.00);
insert into product values ('KNOT-BK', 'Book of knots', 14.90);
insert into orders (order_id, customer_id, ordered_on) values (1, 1, '2026-03-02');
insert into orders (order_id, customer_id, ordered_on) values (2, 3, '2026-03-05');
insert into order_line values (1, 1, 'ROPE-20', 4);
insert into order_line values (1, 2, 'KNOT-BK', 1);
insert into order_line values (2, 1, 'LAMP-LED', 2);
set generator g_order_id to 2;
commit;
