#pragma once
int abajo();
