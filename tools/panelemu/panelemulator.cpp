// Panel emulator (pseudo-terminal speaking the panel protocol).
