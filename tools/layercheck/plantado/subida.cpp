// Planted upward call: the bottom calls the top without including its header, which no include
// check sees and a static library links whenever the top is in the program.
int arriba();

int abajoSubiendo()
{
    return arriba();
}
