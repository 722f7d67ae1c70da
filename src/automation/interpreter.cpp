// command interpreter
