% CSC gammut file
% Version: 2

% Cyan;Magenta;Yellow;Black;L;a;b
10.00;20.00;30.00;40.00;50.00;1.00;2.00
0.00;0.00;0.00;0.00;95.00;0.00;-2.00
