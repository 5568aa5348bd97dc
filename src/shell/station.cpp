// Station library anchor.
