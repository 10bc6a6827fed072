# Tests of the table conversion and the conversion run.
