% Cyan;Magenta;Yellow;Black;X;Y;Z
10;20;30;0;1;2;3
