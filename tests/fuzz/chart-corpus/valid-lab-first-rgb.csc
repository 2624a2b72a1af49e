% L;a;b;Red;Green;Blue
50;1;2;10;20;30
