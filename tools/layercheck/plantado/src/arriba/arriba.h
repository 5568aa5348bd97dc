#pragma once
int arriba();
