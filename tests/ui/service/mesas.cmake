# Table map and check-out.
