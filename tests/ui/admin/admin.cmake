# Administrator screen and daily closing.
